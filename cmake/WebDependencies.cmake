# The browser build's libraries: SDL2, SDL2_mixer, Bullet and SQLite built for WebAssembly by
# scripts/web-deps.sh into RC_WEB_PREFIX, and Debian's header-only libraries through that prefix's
# folders of symlinks (never all of /usr/include, whose system headers would shadow emscripten's).
# Same target names as the desktop's, so the modules link the same way.
set(RC_WEB_PREFIX "" CACHE PATH "Prefix the WebAssembly libraries were built into (scripts/web-deps.sh)")
if(NOT EXISTS "${RC_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "RC_WEB needs RC_WEB_PREFIX, the prefix scripts/web-deps.sh printed (no libSDL2.a in '${RC_WEB_PREFIX}')")
endif()
set(p ${RC_WEB_PREFIX})

function(rc_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}" INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
    INTERFACE_LINK_OPTIONS "${ARG_LINK}")
endfunction()

rc_web_target(glm::glm INCLUDES ${p}/headers/glm)
rc_web_target(fmt::fmt INCLUDES ${p}/headers/fmt DEFINES FMT_HEADER_ONLY)
rc_web_target(nlohmann_json::nlohmann_json INCLUDES ${p}/headers/json)
rc_web_target(CLI11::CLI11 INCLUDES ${p}/headers/cli11)
rc_web_target(valijson INCLUDES ${p}/headers/valijson DEFINES VALIJSON_USE_EXCEPTIONS)
# Debian's libstb.so holds the implementations the desktop links; here they are compiled once.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/stb.c CONTENT [=[
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
]=] @ONLY)
add_library(rc_web_stb STATIC ${CMAKE_BINARY_DIR}/generated/stb.c)
target_include_directories(rc_web_stb SYSTEM PUBLIC ${p}/headers/stb/stb)
rc_web_target(PkgConfig::STB LIBS rc_web_stb)
# SDL's audio resumes its AudioContext on the first gesture through this helper, which a self-built
# libSDL2.a does not pull in by itself. (From a file: the names' dollar signs do not survive the
# quoting on their way through CMake, Ninja and the shell.)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/sdl-js-functions.json
  CONTENT "[\"\$autoResumeAudioContext\", \"\$dynCall\"]\n" @ONLY)
rc_web_target(SDL2::SDL2 INCLUDES ${p}/include LIBS ${p}/lib/libSDL2.a
  LINK "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/generated/sdl-js-functions.json")
rc_web_target(PkgConfig::SDL2_MIXER INCLUDES ${p}/include LIBS "${p}/lib/libSDL2_mixer.a;SDL2::SDL2")
rc_web_target(PkgConfig::BULLET INCLUDES ${p}/include/bullet
  LIBS "${p}/lib/libBulletDynamics.a;${p}/lib/libBulletCollision.a;${p}/lib/libLinearMath.a")
rc_web_target(SQLite::SQLite3 INCLUDES ${p}/include LIBS ${p}/lib/libsqlite3.a)
# The renderer uses WebGL 2's core only: no enabling of every extension the browser offers as the
# context is made (a part of the time before the first frame).
rc_web_target(PkgConfig::GLESV2 LINK "SHELL:-sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0")
# CMake knows no whole-archive link for emscripten; wasm-ld takes the usual flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
