# The installed program: the executables, styles/, jazyky/ and kavro.chm in the program folder
# <prefix>/lib/kavro/ with the marker of an installed program, and each executable reachable from
# <prefix>/bin through a relative symbolic link, so that the program folder stays the folder of the
# real executable.
set(KAVRO_PROGRAMS kavro kavro-cli)
foreach(program ${KAVRO_PROGRAMS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${KAVRO_INSTALL_PROGRAM_DIR})
  endif()
endforeach()
install(DIRECTORY ${KAVRO_PROGRAM_DIR}/styles ${KAVRO_PROGRAM_DIR}/jazyky
        DESTINATION ${KAVRO_INSTALL_PROGRAM_DIR})
install(FILES ${KAVRO_PROGRAM_DIR}/kavro.chm DESTINATION ${KAVRO_INSTALL_PROGRAM_DIR})

# The marker lies outside the build's program folder, which stays a folder the user owns.
set(marker ${CMAKE_BINARY_DIR}/install/kavro.installed)
file(WRITE ${marker}
     "This program folder belongs to the system: Kavro keeps each user's kavro.ini and styles\n"
     "in their XDG folders ($XDG_CONFIG_HOME/kavro/ and $XDG_DATA_HOME/kavro/styles/).\n")
install(FILES ${marker} DESTINATION ${KAVRO_INSTALL_PROGRAM_DIR})

file(RELATIVE_PATH kavro_bin_to_program /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${KAVRO_INSTALL_PROGRAM_DIR})
foreach(program ${KAVRO_PROGRAMS})
  if(TARGET ${program})
    install(CODE "
      set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
      message(STATUS \"Installing: \${link}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(CREATE_LINK \"${kavro_bin_to_program}/${program}\" \"\${link}\" SYMBOLIC)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")")
  endif()
endforeach()
