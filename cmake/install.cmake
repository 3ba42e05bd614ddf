# What `cmake --install` lays out besides the programs (which task_program
# installs into bin/), and the Debian package that CPack makes of it.
include(GNUInstallDirs)

# The package's maintainer, who also signs the changelog.
set(CPACK_PACKAGE_CONTACT "taskprograms maintainers <maintainers@taskprograms.invalid>")

# Manual pages: each page's Linux text with the version filled in
# (cmake/man-page.cmake), compressed as Debian keeps them.
set(TASK_MAN_PAGES ${TASK_PROGRAMS})
find_program(TASK_GZIP gzip REQUIRED)
set(task_man_outputs)
foreach(page IN LISTS TASK_MAN_PAGES)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/man/${page}.1
            -DOUTPUT=${CMAKE_BINARY_DIR}/man/${page}.1 -DSYSTEM=linux -DVERSION=${TASK_BUILD_VERSION}
            -P ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1 ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
    COMMENT "Making the manual page ${page}.1")
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND ${TASK_GZIP} -9nf -k ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMENT "Compressing ${page}.1")
  list(APPEND task_man_outputs ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${task_man_outputs})
install(FILES ${task_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README and the examples, under share/doc/<project>/.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The licence as a machine-readable copyright file, made from LICENSE: its
# text, each line indented by a space and each empty line a lone " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE task_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" task_notice "${task_license}")
set(task_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" task_terms "${task_license}")
string(REGEX REPLACE "\n$" "" task_terms "${task_terms}")
string(REPLACE "\n\n" "\n.\n" task_terms "${task_terms}")
string(REPLACE "\n" "\n " task_terms "${task_terms}")
file(WRITE ${CMAKE_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${task_holder}
License: Expat
 ${task_terms}
")
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog in Debian's form, made from CHANGELOG.md's released versions
# (cmake/debian-changelog.cmake), compressed as Debian keeps it.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/CHANGELOG.md
          -DOUTPUT=${CMAKE_BINARY_DIR}/debian/changelog -DPACKAGE=${PROJECT_NAME}
          "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}" -DVERSION=${TASK_BUILD_VERSION}
          -DDAY=${TASK_COMMIT_DAY} -P ${CMAKE_SOURCE_DIR}/cmake/debian-changelog.cmake
  COMMAND ${TASK_GZIP} -9nf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/debian-changelog.cmake
  COMMENT "Making the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN run.sh EXCLUDE PATTERN run.cmd EXCLUDE)
# The script that runs the installed programs on the examples.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/examples/run.sh DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The Debian package: `cpack -G DEB` in the build directory. It also holds
# what the package checker is told about the static programs, which
# cmake/cpack-deb-files.cmake adds to the package's tree alone.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${TASK_BUILD_VERSION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# CPack puts the summary in front of this as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Each program takes no arguments, reads its input file from the current
directory and writes its answer as one line to its output file there.
spreadcut counts the nodes that a level-by-level spread from node 1 reaches
when one front node per level is cut off; treeorder turns the in-order and
post-order sequences of a binary tree into its pre-order sequence;
partcount counts the partitions of N into exactly K parts. A failure stops
the program with a numbered run-time error, a short report on standard
output and that number as the exit status.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TASK_CROSS_DYNAMIC)
  # Programs of another processor that load its C library, which lies with
  # the cross compiler's files.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/${TASK_CROSS_TRIPLET}/lib)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
