# CPack: the Debian package olva-desktop_<version>_<arch>.deb and the archive
# olva-desktop-<version>-linux-<arch>.tar.gz (one top folder holding bin/ and share/), which
# the Linux update unpacks. Both hold the install component "client" only.
string(TOLOWER ${CMAKE_SYSTEM_PROCESSOR} archive_arch)
set(CPACK_PACKAGE_NAME olva-desktop)
set(CPACK_PACKAGE_VENDOR Olva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Work with your digital people")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop client of Olva, where people work with digital people: AI personas that chat, hold calls, \
attend meetings and do work. It adds what a browser tab cannot: a digital person's controlled access to this \
computer, Copilot for live meetings, a desktop companion and verified self-updates.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${OLVA_SITE_ORIGIN})
set(CPACK_PACKAGE_CONTACT "Olva <desktop@olva.ai>")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${archive_arch})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} ${PROJECT_NAME} ${OLVA_INSTALL_COMPONENT} /)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Run-time libraries come from the binary (dpkg-shlibdeps); these make the desktop
# integration work: the "olva" link handler cache and the icon theme are kept up to date
# by their dpkg triggers, and xdg-open opens links in the browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, hicolor-icon-theme, xdg-utils")

include(CPack)
