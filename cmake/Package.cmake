# `cpack -G DEB` in the build folder packages what cmake/Install.cmake and packaging/ install as
# ilvo_<version>_<arch>.deb for /usr. The libraries the game links are found by dpkg-shlibdeps;
# the fonts the content names are Debian's own packages.
set(CPACK_PACKAGE_NAME ilvo)
set(CPACK_PACKAGE_VENDOR Tovanel)
set(CPACK_PACKAGE_CONTACT "Tovanel <games@tovanel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Ilva finds her late grandmother's box of painted cards, and every picture has stopped. \
Each level is a hand-made scene of layered pictures whose pieces you turn, drag, slide, bring \
together, tap, or give a card from your collection, until the picture is set right. Twelve levels \
and a tutorial, a story, hints, music and nine languages.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://tovanel.example/ilvo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/platform ${CMAKE_BINARY_DIR}/framework
                                                ${CMAKE_BINARY_DIR}/game)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk")
# Reminders are shown with notify-send, web pages opened with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin, xdg-utils")
include(CPack)
