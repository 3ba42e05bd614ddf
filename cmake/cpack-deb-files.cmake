# Run by cpack after it has installed the Debian package's tree and before it
# packs it: adds what only the package holds.

# What the package checker is told about the static programs.
file(INSTALL ${CPACK_TASK_SOURCE_DIR}/cmake/lintian-overrides
     DESTINATION ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides
     RENAME ${CPACK_PACKAGE_NAME}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
