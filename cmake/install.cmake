# Install rules beyond each program's own (app/frame, app/cli): the
# documentation. The sample BBS generator and the window demo are
# development tools and are not installed.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
