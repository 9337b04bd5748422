# The Debian package, made by `cpack -G DEB` from this build: what the install
# rules put under the prefix, with its dependencies read from the programs'
# shared libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ambrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ambrel developers")
set(CPACK_PACKAGE_CONTACT "Ambrel developers <ambrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen manager for the file areas of a BBS")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The archivers that CONFIG.DAT's commands usually name, and the virus scanner.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "unzip, zip, arj, p7zip-full, lhasa, clamav")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary line before it and indents it
# as a control file wants (an empty line becomes a lone dot).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ambrel works directly on the data files of a classic bulletin-board system
(CONFIG.DAT, dirs.dat, the areas' .dir and .EXT files and the download
directories) to upload, move, delete, sort and describe files, to add and
remove file areas, and to write the master file list and the report by dates.

Started in the BBS's directory it opens a full-screen menu on the terminal;
with a security level and a file name it writes the master file list and ends.")
if(TARGET ambrelutil)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
ambrelutil lists, checks and exports the file areas from the command line,
for scripts and unattended runs.")
endif()

include(CPack)
