# Install rules beyond each program's own (app/frame, app/cli): the
# documentation a user reads. docs/safety.md keeps its place beside the
# README, so the README's link to it holds in the installed copy too. The
# developer guide, the sample BBS generator and the window demo are for
# development and are not installed.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/safety.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
