# cmake --install: the program, its plug-ins, help page and samples in one
# folder <prefix>/lib/tessaly (the program finds its plug-ins beside itself),
# <prefix>/bin/tessaly linking to it, the desktop entry and its icon. The
# folder gets the installed-copy marker and is left read-only: every module,
# whoever runs it (root included), keeps its settings in the user's
# configuration folder.
include(GNUInstallDirs)
set(TESSALY_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/tessaly)
get_filename_component(TESSALY_SYSTEM_SQLITE_REAL ${TESSALY_SYSTEM_SQLITE} REALPATH)

# A reinstall must be able to write into the folder it left read-only.
install(CODE "
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TESSALY_INSTALL_DIR}\")
  if(EXISTS \"\${dir}\")
    file(CHMOD \"\${dir}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
")

install(TARGETS tessaly RUNTIME DESTINATION ${TESSALY_INSTALL_DIR})
install(CODE "
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TESSALY_INSTALL_DIR}/${TESSALY_INSTALL_MARKER}\"
    \"An installed copy of Tessaly: each user's settings are in the user's configuration folder.\\n\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TESSALY_INSTALL_DIR}/${TESSALY_INSTALL_MARKER}\")
")
install(FILES ${PROJECT_SOURCE_DIR}/resources/tessaly.html DESTINATION ${TESSALY_INSTALL_DIR})
install(FILES ${TESSALY_BIN_DIR}/sample.db3 ${TESSALY_BIN_DIR}/sample.da3
  DESTINATION ${TESSALY_INSTALL_DIR} OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tessaly.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(CODE "
  set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${prefix}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${TESSALY_INSTALL_DIR}/tessaly \"\${prefix}/${CMAKE_INSTALL_BINDIR}/tessaly\" SYMBOLIC)
  file(CREATE_LINK \"${TESSALY_SYSTEM_SQLITE_REAL}\" \"\${prefix}/${TESSALY_INSTALL_DIR}/libsqlite3.so\" SYMBOLIC)
  file(READ \"${PROJECT_SOURCE_DIR}/resources/tessaly.desktop\" entry)
  string(REPLACE \"Exec=tessaly\" \"Exec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tessaly\" entry \"\${entry}\")
  file(MAKE_DIRECTORY \"\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(WRITE \"\${prefix}/${CMAKE_INSTALL_DATADIR}/applications/tessaly.desktop\" \"\${entry}\")
  message(STATUS \"Installing: \${prefix}/${CMAKE_INSTALL_DATADIR}/applications/tessaly.desktop\")
")

# Plug-in targets join the tree after the launcher: install them once all
# folders are read.
function(tessaly_install_plugins)
  foreach(plugin sqlmgr sqlarch feed_fb feed_ad)
    if(TARGET ${plugin})
      install(TARGETS ${plugin} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tessaly)
    endif()
  endforeach()
  install(CODE "
    file(CHMOD \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/tessaly\" DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  ")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tessaly_install_plugins)
