# The Debian package `caromba`, made by CPack's DEB generator from the install rules
# (scripts/package builds the tree and runs it).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME caromba)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CAROMBA_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${CAROMBA_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${CAROMBA_SUMMARY})
set(description)
foreach(paragraph IN LISTS CAROMBA_DESCRIPTION)
  caromba_wrap(wrapped "${paragraph}" "" "" 79)
  string(APPEND description "\n${wrapped}")
endforeach()
string(STRIP "${description}" description)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages from what the programs link, as dpkg-shlibdeps finds them, and
# Qt's Wayland platform plugin, which Qt loads at run time and so no link names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
# The control files' modes as dpkg-deb itself gives them (0644, scripts 0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
