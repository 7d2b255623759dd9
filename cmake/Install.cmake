# What `cmake --install` puts under the prefix: the game and the content checker, the shared layers
# in a folder of their own, the content and the files the build made from it, and (from
# packaging/) the desktop entry, the AppStream file, the icons and the manual pages. The game finds
# its data at <prefix>/share/ilvo from its own folder, so the prefix can be moved as a whole.
#
#   <prefix>/bin/ilvo, <prefix>/bin/ilvo-content-check (a link to the checker)
#   <prefix>/lib/ilvo/libilvo_*.so            (shared builds only)
#   <prefix>/libexec/ilvo/content_check
#   <prefix>/share/ilvo/content/              (scenes, assets, audio, the localisation table, ...)
#   <prefix>/share/ilvo/generated/            (the PNG art and the packed music bundle)
#
# The fonts are Debian's (fonts-dejavu-core, fonts-noto-cjk), which the package depends on.
set(ILVO_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/ilvo)
set(ILVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ilvo)
set(ILVO_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/ilvo)

# The installed programs find the layers by a run path relative to themselves, never the build tree.
function(ilvo_install_rpath target destination)
    file(RELATIVE_PATH to_libs ${CMAKE_INSTALL_PREFIX}/${destination} ${CMAKE_INSTALL_PREFIX}/${ILVO_INSTALL_LIBDIR})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_libs}")
endfunction()
ilvo_install_rpath(ilvo ${CMAKE_INSTALL_BINDIR})
ilvo_install_rpath(content_check ${ILVO_INSTALL_LIBEXECDIR})

install(TARGETS ilvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS content_check RUNTIME DESTINATION ${ILVO_INSTALL_LIBEXECDIR})
file(RELATIVE_PATH checker_from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ILVO_INSTALL_LIBEXECDIR}/content_check)
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ilvo-content-check\")
    message(STATUS \"Installing: \${link}\")
    file(CREATE_LINK ${checker_from_bin} \${link} SYMBOLIC)")
if(BUILD_SHARED_LIBS)
    install(TARGETS ilvo_platform ilvo_framework ilvo_game LIBRARY DESTINATION ${ILVO_INSTALL_LIBDIR})
endif()

# The content without what only the build reads (the SVG sources of the art, build scripts and
# designers' notes); the music bundle's sources stay, since the checker reads their clip names.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${ILVO_INSTALL_DATADIR}/content
        PATTERN "art" EXCLUDE
        PATTERN "CMakeLists.txt" EXCLUDE
        PATTERN "*.cmake" EXCLUDE
        PATTERN "*.sh" EXCLUDE
        PATTERN "*.md" EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/generated/ DESTINATION ${ILVO_INSTALL_DATADIR}/generated)
