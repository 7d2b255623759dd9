# Writes the sprite sidecar (<png>.json) for one SVG: the pivot its author noted in a
# "<!-- pivot: x y -->" comment (normalised, origin bottom-left), at 100 pixels per unit, or at
# 100 / SCALE for a picture drawn SCALE times smaller (a thumbnail keeps its size in the world).
# Usage: cmake -DSVG=<file.svg> -DOUT=<file.png.json> [-DSCALE=n] -P SvgSidecar.cmake
file(READ "${SVG}" text LIMIT 4096)
set(pivot "0.5, 0.5")
if(text MATCHES "<!--[ \t]*pivot:[ \t]*([-0-9.]+)[ \t]+([-0-9.]+)")
    set(pivot "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}")
endif()
set(ppu 100)
if(DEFINED SCALE)
    math(EXPR ppu "100 / ${SCALE}")
endif()
file(WRITE "${OUT}.tmp" "{\"pivot\": [${pivot}], \"pixelsPerUnit\": ${ppu}}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
