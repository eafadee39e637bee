# The browser build's libraries. Emscripten brings OpenGL ES 3 (as WebGL 2) and OpenAL; SDL2, Bullet, Box2D,
# SQLite, GLM, stb and CLI11 are compiled here from Debian's source packages, which web/fetch-sources.sh
# fetches with apt into the build folder. The targets carry the names the desktop build finds installed, so
# the rest of the build is the same for both.

set(FB_WEB_SOURCES "${CMAKE_BINARY_DIR}/debian-sources" CACHE PATH "Where Debian's source packages are unpacked")
execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/web/fetch-sources.sh" "${FB_WEB_SOURCES}"
    RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's source packages into ${FB_WEB_SOURCES}")
endif()
function(fb_source_dir var package)
    file(GLOB dirs LIST_DIRECTORIES true "${FB_WEB_SOURCES}/${package}-[0-9]*")
    list(GET dirs 0 dir)
    set(${var} "${dir}" PARENT_SCOPE)
endfunction()
# The libraries are other people's code: their warnings are theirs.
set(FB_QUIET -w)

# SDL2: its own build, which knows emscripten; no threads, the page's event loop drives everything.
fb_source_dir(SDL_DIR libsdl2)
set(SDL_SHARED OFF CACHE BOOL "" FORCE)
set(SDL_STATIC ON CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(SDL_THREADS OFF CACHE BOOL "" FORCE)
set(SDL2_DISABLE_INSTALL ON CACHE BOOL "" FORCE)
set(SDL2_DISABLE_UNINSTALL ON CACHE BOOL "" FORCE)
add_subdirectory("${SDL_DIR}" "${CMAKE_BINARY_DIR}/sdl2" EXCLUDE_FROM_ALL)
# With no dynamic loading SDL would look for EGL in a library file and fail; emscripten's EGL is linked in,
# which SDL's build for statically linked EGL (its ANGLE one) takes as it is.
target_compile_definitions(SDL2-static PRIVATE SDL_VIDEO_STATIC_ANGLE=1)
target_sources(SDL2-static PRIVATE "${CMAKE_SOURCE_DIR}/web/egl_missing.c")

# Bullet: its three one-file builds of collision, dynamics and the maths.
fb_source_dir(BULLET_DIR bullet)
add_library(fb_bullet STATIC "${BULLET_DIR}/src/btLinearMathAll.cpp" "${BULLET_DIR}/src/btBulletCollisionAll.cpp"
    "${BULLET_DIR}/src/btBulletDynamicsAll.cpp")
target_include_directories(fb_bullet SYSTEM PUBLIC "${BULLET_DIR}/src")
target_compile_options(fb_bullet PRIVATE ${FB_QUIET})
set(BULLET_INCLUDE_DIRS "${BULLET_DIR}/src")
set(BULLET_LIBRARIES fb_bullet)

# Box2D 2.4.
fb_source_dir(BOX2D_DIR box2d)
file(GLOB_RECURSE box2d_sources "${BOX2D_DIR}/src/*.cpp")
add_library(fb_box2d STATIC ${box2d_sources})
target_include_directories(fb_box2d SYSTEM PUBLIC "${BOX2D_DIR}/include" PRIVATE "${BOX2D_DIR}/src")
target_compile_options(fb_box2d PRIVATE ${FB_QUIET})
add_library(box2d::box2d ALIAS fb_box2d)

# SQLite: the one-file form is made from the source tree by its own tools (tclsh and the host's cc), once.
fb_source_dir(SQLITE_DIR sqlite3)
set(SQLITE_AMALGAMATION "${FB_WEB_SOURCES}/sqlite3-amalgamation")
if(NOT EXISTS "${SQLITE_AMALGAMATION}/sqlite3.c")
    file(MAKE_DIRECTORY "${SQLITE_AMALGAMATION}")
    # The host's compiler, not emscripten's: these tools run during the build.
    execute_process(COMMAND env -u CC -u CXX CC=cc "${SQLITE_DIR}/configure" --disable-tcl --disable-readline -q
        WORKING_DIRECTORY "${SQLITE_AMALGAMATION}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
        execute_process(COMMAND make -s sqlite3.c WORKING_DIRECTORY "${SQLITE_AMALGAMATION}"
            RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(NOT rc EQUAL 0 OR NOT EXISTS "${SQLITE_AMALGAMATION}/sqlite3.c")
        message(FATAL_ERROR "Could not make sqlite3.c from ${SQLITE_DIR} (tclsh and cc are needed)")
    endif()
endif()
add_library(fb_sqlite3 STATIC "${SQLITE_AMALGAMATION}/sqlite3.c")
target_include_directories(fb_sqlite3 SYSTEM PUBLIC "${SQLITE_AMALGAMATION}")
# One thread; no write-ahead log, whose shared-memory index the browser's file system cannot map: the store
# falls back to a rollback journal, which the file system copies along with the file.
target_compile_definitions(fb_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_WAL=1 SQLITE_OMIT_LOAD_EXTENSION=1
    SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(fb_sqlite3 PRIVATE ${FB_QUIET})
add_library(SQLite::SQLite3 ALIAS fb_sqlite3)

# GLM and CLI11: headers only.
fb_source_dir(GLM_DIR glm)
add_library(fb_glm INTERFACE)
target_include_directories(fb_glm SYSTEM INTERFACE "${GLM_DIR}")
add_library(glm::glm ALIAS fb_glm)
fb_source_dir(CLI11_DIR cli11)
add_library(fb_cli11 INTERFACE)
target_include_directories(fb_cli11 SYSTEM INTERFACE "${CLI11_DIR}/include")
add_library(CLI11::CLI11 ALIAS fb_cli11)

# stb: Debian ships its implementations prebuilt; here they are compiled from the headers.
fb_source_dir(STB_DIR libstb)
set(stb_impl "${CMAKE_BINARY_DIR}/stb_impl.c")
file(WRITE "${stb_impl}.in" "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
    "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
    "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
configure_file("${stb_impl}.in" "${stb_impl}" COPYONLY)
add_library(fb_stb STATIC "${stb_impl}")
target_include_directories(fb_stb SYSTEM PUBLIC "${STB_DIR}")
target_compile_options(fb_stb PRIVATE ${FB_QUIET})
add_library(PkgConfig::STB ALIAS fb_stb)

# OpenAL and WebGL 2 from emscripten itself, chosen at link time.
add_library(fb_web_system INTERFACE)
target_link_options(fb_web_system INTERFACE -lopenal -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
add_library(OpenAL::OpenAL ALIAS fb_web_system)
add_library(PkgConfig::GLESV2 ALIAS fb_web_system)
add_library(Threads::Threads INTERFACE IMPORTED)

# What emscripten's C++ library lacks of C++20 (web/include).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/include")

# Emscripten's link step runs its JavaScript tools in node; Debian keeps their modules (acorn) in
# /usr/share/nodejs, which a node from elsewhere does not search by itself.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=/usr/share/nodejs")
