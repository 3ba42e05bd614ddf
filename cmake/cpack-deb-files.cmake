# Run by cpack after it has installed the Debian package's tree and before it
# packs it: adds what only the package holds.

# What the package checker is told about the static programs.
set(task_overrides
    ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${task_overrides})
file(CHMOD ${task_overrides} ${task_overrides}/..
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
file(COPY_FILE ${CPACK_TASK_SOURCE_DIR}/cmake/lintian-overrides
     ${task_overrides}/${CPACK_PACKAGE_NAME})
file(CHMOD ${task_overrides}/${CPACK_PACKAGE_NAME}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
