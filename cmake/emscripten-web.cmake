# The phone's build: the game as WebAssembly, with Debian's emscripten and the libraries that
# scripts/web-deps builds from Debian's source packages into its cache (IRONHOUSE_WEB_DEPS,
# default ~/.cache/ironhouse/web-deps). Headers-only libraries come from the native -dev packages.
if(DEFINED ENV{IRONHOUSE_WEB_DEPS})
  set(IRONHOUSE_WEB_DEPS "$ENV{IRONHOUSE_WEB_DEPS}" CACHE PATH "The wasm libraries' folder")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(IRONHOUSE_WEB_DEPS "$ENV{XDG_CACHE_HOME}/ironhouse/web-deps" CACHE PATH "The wasm libraries' folder")
else()
  set(IRONHOUSE_WEB_DEPS "$ENV{HOME}/.cache/ironhouse/web-deps" CACHE PATH "The wasm libraries' folder")
endif()

# Tests start the program under node; fetch would make node read the .wasm as a URL.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

file(GLOB IRONHOUSE_WEB_PREFIXES LIST_DIRECTORIES true "${IRONHOUSE_WEB_DEPS}/*")
if(NOT IRONHOUSE_WEB_PREFIXES)
  message(FATAL_ERROR "No wasm libraries in ${IRONHOUSE_WEB_DEPS}; run scripts/install-deps --web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${IRONHOUSE_WEB_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${IRONHOUSE_WEB_PREFIXES})
set(pkgconfig_dirs "")
foreach(prefix ${IRONHOUSE_WEB_PREFIXES})
  list(APPEND pkgconfig_dirs "${prefix}/lib/pkgconfig")
  # Ours, not the SDL2 that emscripten would fetch and build ("ports").
  if(EXISTS "${prefix}/lib/cmake/SDL2")
    set(SDL2_DIR "${prefix}/lib/cmake/SDL2" CACHE PATH "SDL2 built for the page" FORCE)
  endif()
endforeach()
list(JOIN pkgconfig_dirs ":" pkgconfig_dirs)
set(ENV{PKG_CONFIG_LIBDIR} "${pkgconfig_dirs}")
set(PKG_CONFIG_EXECUTABLE /usr/bin/pkg-config CACHE FILEPATH "")

# Debian's emscripten finds its optimiser's parser (acorn) among Debian's node modules, at link time.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The game reports a refused save or a broken scene by exception: wasm's own exceptions (the
# toolchain's cache holds libc++ built for them), since emscripten's JavaScript ones send every
# call that may unwind through a JavaScript trampoline and made the page's frame several times
# the window's.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")
