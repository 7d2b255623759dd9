# The libraries of a web (emscripten) build: static archives that scripts/web-libraries built from
# Debian's source packages into ILVO_WEB_PREFIX. They are named by path, never with -l: emscripten
# reads some -l names as requests for its own downloadable ports. The targets carry the names the
# desktop build gets from find_package, so the layers link the same way on both.
set(ILVO_WEB_PREFIX "" CACHE PATH "Install prefix of the libraries built for the web")
if(NOT EXISTS "${ILVO_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "ILVO_WEB_PREFIX (${ILVO_WEB_PREFIX}) holds no web libraries; scripts/web builds them")
endif()

function(ilvo_web_library target)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set(archives)
    foreach(name ${ARGN})
        list(APPEND archives "${ILVO_WEB_PREFIX}/lib/${name}")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${archives}"
                                               INTERFACE_INCLUDE_DIRECTORIES "${ILVO_WEB_PREFIX}/include")
endfunction()

# Order matters for static archives: users before what they use.
ilvo_web_library(SDL2::SDL2 libSDL2.a)
target_include_directories(SDL2::SDL2 INTERFACE "${ILVO_WEB_PREFIX}/include/SDL2")
ilvo_web_library(SDL2_image::SDL2_image libSDL2_image.a libpng16.a libz.a)
ilvo_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a libharfbuzz.a libfreetype.a libz.a)
ilvo_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a libvorbisfile.a libvorbis.a libogg.a)
ilvo_web_library(PkgConfig::VORBISFILE libvorbisfile.a libvorbis.a libogg.a)
ilvo_web_library(box2d::box2d libbox2d.a)
ilvo_web_library(PkgConfig::LIBZIP libzip.a libz.a)
ilvo_web_library(ICU::uc libicuuc.a)
add_library(ICU::i18n INTERFACE IMPORTED GLOBAL)
ilvo_web_library(fmt::fmt libfmt.a)
ilvo_web_library(PNG::PNG libpng16.a libz.a)
ilvo_web_library(ZLIB::ZLIB libz.a)
# No curl on the web: downloads go through the browser's fetch.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# nlohmann-json is headers only; the machine's copy is taken, alone in a folder of its own so that
# no other header of the machine's /usr/include reaches a web compile.
find_path(ILVO_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY "${ILVO_NLOHMANN_INCLUDE}/nlohmann" DESTINATION "${CMAKE_BINARY_DIR}/web-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                             "${CMAKE_BINARY_DIR}/web-include")

# Standard headers emscripten's libc++ keeps under other names.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)

# C++ exceptions are caught (content and save-file readers rely on it); no threads. clang 14 warns
# that coroutines found under std::experimental (the only place this libc++ has them) are
# deprecated; with warnings as errors (CI) that warning would stop every file with a routine.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
