# Two builds of one commit give the same bytes, wherever their trees lie:
# no build path in the objects, no link time in a Windows image, and fixed
# permissions for the directories an install makes. The packages' time
# stamps, member order and owners are set where CPack makes them
# (cmake/cpack-project.cmake).
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>
                    $<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>)
if(WIN32)
  # No link time in the image's header, and so no checksum that changes
  # with it.
  add_link_options(-Wl,--no-insert-timestamp)
endif()
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Read by cpack for every package it makes.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack-project.cmake)
set(CPACK_TASK_SOURCE_DIR ${CMAKE_SOURCE_DIR})
