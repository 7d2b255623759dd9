# The web site of a web build, in <build>/site: index.html and what it loads. Included by
# app/CMakeLists.txt for the ilvo target when building with emscripten.
set(web_dir ${CMAKE_SOURCE_DIR}/platform/backend/web)
set(site ${CMAKE_BINARY_DIR}/site)
set(packed ${CMAKE_BINARY_DIR}/packed)

# The game: no threads, memory that grows, the data folder in IndexedDB, downloads by fetch.
set_target_properties(ilvo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
target_link_options(ilvo PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sFETCH=1 -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0 -sENVIRONMENT=web -lidbfs.js
    # The socket calls of the C library (the network check) need these two, which emscripten
    # 3.1.6 forgets to keep.
    "-sEXPORTED_FUNCTIONS=['_main','_htons','_ntohs']"
    # SDL's audio for the web calls two helpers of emscripten's JavaScript library (listed in a
    # file: their names start with a dollar sign, which the shell would expand).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library-functions.json
    "SHELL:--pre-js ${web_dir}/site/runtime.js")
set_property(TARGET ilvo APPEND PROPERTY LINK_DEPENDS ${web_dir}/site/runtime.js)

# Fonts cut down to the characters the game shows, under the paths the content names.
find_program(ILVO_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB_RECURSE web_text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json)
add_custom_command(OUTPUT ${packed}/fonts.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${packed}/fonts
    COMMAND ${ILVO_PYTHON3} ${web_dir}/subset_fonts.py ${CMAKE_SOURCE_DIR}/content ${packed}/fonts
    COMMAND ${CMAKE_COMMAND} -E touch ${packed}/fonts.stamp
    DEPENDS ${web_dir}/subset_fonts.py ${CMAKE_SOURCE_DIR}/content/Localization.csv ${web_text_sources}
    COMMENT "Cutting the fonts down to the game's characters"
    VERBATIM)

# Everything the game reads, in one file the page loads before the game starts: the content
# (without the SVG sources and the bundle sources, which the build turned into generated/), the
# generated art and bundles, the fonts and ICU's data.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
find_program(ILVO_FILE_PACKAGER file_packager PATHS /usr/share/emscripten/tools REQUIRED)
add_custom_command(OUTPUT ${site}/ilvo.data ${site}/ilvo-data.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${ILVO_FILE_PACKAGER} ${site}/ilvo.data --js-output=${site}/ilvo-data.js --no-node
            --exclude "*/content/art/*" "*/content/bundles/*" "*/CMakeLists.txt" "*.cmake"
            --preload ${CMAKE_SOURCE_DIR}/content@/content ${CMAKE_BINARY_DIR}/generated@/generated
                      ${packed}/fonts/usr@/usr ${ILVO_WEB_PREFIX}/share/icu@/icu
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${packed}/fonts.stamp art bundles ${web_content}
    COMMENT "Packing the content for the page"
    VERBATIM)

# The page, its manifest and icons, and the service worker that lists every file of this version.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(page_files index.html page.js manifest.webmanifest)
set(page_outputs)
foreach(file ${page_files})
    add_custom_command(OUTPUT ${site}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/site/${file} ${site}/${file}
        DEPENDS ${web_dir}/site/${file}
        VERBATIM)
    list(APPEND page_outputs ${site}/${file})
endforeach()
foreach(size 192 512)
    add_custom_command(OUTPUT ${site}/icon-${size}.png
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${site}/icon-${size}.png
                ${web_dir}/site/icon.svg
        DEPENDS ${web_dir}/site/icon.svg
        VERBATIM)
    list(APPEND page_outputs ${site}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${site}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${web_dir}/site/sw.js.in -P ${web_dir}/ServiceWorker.cmake
    DEPENDS ${web_dir}/site/sw.js.in ${web_dir}/ServiceWorker.cmake ${page_outputs} ${site}/ilvo.data
            ${site}/ilvo-data.js ilvo
    COMMENT "Writing the service worker of this site version"
    VERBATIM)
add_custom_target(site ALL DEPENDS ${page_outputs} ${site}/ilvo.data ${site}/sw.js)
