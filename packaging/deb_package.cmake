# The Debian package: the files above under /usr, with the Qt 6 runtime
# libraries found by dpkg-shlibdeps and the parts Qt loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "lists what lies behind a web or FTP address and retrieves what you pick")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kelvane! shows a web page in its embedded browser and lists every element the page
refers to (links, images, frames, e-mail links), filtered by a catalogue of wanted
file types, or crawls a whole FTP site. Picked elements are retrieved over HTTP or
FTP. kelvane-cli does the same from the command line.")
set(KELVANE_PACKAGE_MAINTAINER "Kelvane! developers" CACHE STRING
    "The Maintainer field of the .deb")
set(CPACK_PACKAGE_CONTACT "${KELVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KELVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps can't see it: the SVG icon engine
# that draws the toolbar. (The browser's helper process comes with the
# WebEngine library's own dependencies.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Previews of more image types, Wayland sessions, opening retrieved files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-wayland, xdg-utils")
include(CPack)
