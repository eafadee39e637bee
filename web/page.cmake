# The browser's page: fidgetbox.html (from web/shell.html), fidgetbox.js, fidgetbox.wasm and fidgetbox.data
# (the font and, when a desktop build drew them, the selection's card pictures).

# Emscripten's clang 14 crashes splitting some of the toys' coroutines at -O2 and above (in CoroSplit); the
# toys' logic is light next to the drawing and the physics, which keep -O3.
target_compile_options(fb_game PRIVATE -O1)

add_executable(fidgetbox src/app/web_main.cpp)
target_link_libraries(fidgetbox PRIVATE fb_app)
set_target_properties(fidgetbox PROPERTIES SUFFIX ".html")

# The card pictures are drawn by a desktop build (`fidgetbox --card-pictures`); without them the cards keep
# their discs, as on a machine that cannot draw.
set(cards "")
if(EXISTS "${CMAKE_SOURCE_DIR}/build/cards/.made")
    set(cards "${CMAKE_SOURCE_DIR}/build/cards")
endif()
set(FB_WEB_CARDS "${cards}" CACHE PATH "A folder of card pictures drawn by a desktop build, packed into the page")
set(FB_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "The game's font")
if(NOT EXISTS "${FB_WEB_FONT}")
    message(FATAL_ERROR "No font at ${FB_WEB_FONT} (Debian's fonts-dejavu-core has it)")
endif()
# Packed at the path the desktop looks in first.
# (SHELL: keeps CMake from merging the repeated option.)
set(data "SHELL:--preload-file '${FB_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'")
if(FB_WEB_CARDS)
    list(APPEND data "SHELL:--preload-file '${FB_WEB_CARDS}@/cards'")
endif()

target_link_options(fidgetbox PRIVATE
    ${data}
    "SHELL:--shell-file '${CMAKE_SOURCE_DIR}/web/shell.html'"
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=_main,_fb_web_start,_fb_web_dump,_fb_web_point,_fb_web_first_frame_ms,_fb_web_bench
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
    -sENVIRONMENT=web
    -sMINIFY_HTML=0)
set_property(TARGET fidgetbox APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html")
