# Install rules beyond each program's own: the programs that are built only on
# some branches or configurations, and the documentation. The sample BBS
# generator and the window demo are development tools and are not installed.
foreach(_program ambrelutil)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
