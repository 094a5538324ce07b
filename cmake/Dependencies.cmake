# Third-party packages, all from Debian (see build.sh).
find_package(Threads REQUIRED)

if(PROJECT_TESTS)
  find_package(GTest REQUIRED)
endif()

# Lua 5.1 (Debian liblua5.1-0-dev) as the imported target lua51.
find_path(LUA51_INCLUDE_DIR lua.h PATHS /usr/include/lua5.1 NO_DEFAULT_PATH)
find_library(LUA51_LIBRARY NAMES lua5.1)
if(LUA51_INCLUDE_DIR AND LUA51_LIBRARY)
  add_library(lua51 INTERFACE IMPORTED)
  target_include_directories(lua51 INTERFACE "${LUA51_INCLUDE_DIR}")
  target_link_libraries(lua51 INTERFACE "${LUA51_LIBRARY}" m dl)
endif()

# LuaSocket and MIME core modules (Debian lua-socket-dev, static archives).
find_library(LUASOCKET_LIBRARY NAMES liblua5.1-socket.a)
find_library(LUAMIME_LIBRARY NAMES liblua5.1-mime.a)
if(TARGET lua51 AND LUASOCKET_LIBRARY AND LUAMIME_LIBRARY)
  add_library(luasocket51 INTERFACE IMPORTED)
  target_link_libraries(luasocket51 INTERFACE "${LUASOCKET_LIBRARY}" "${LUAMIME_LIBRARY}" lua51)
endif()

find_program(LUAC51 NAMES luac5.1)

# Platform back-ends (Debian packages, found through pkg-config): SDL2 for the
# window, keys, pads and sound; OpenGL for drawing; MojoShader for Direct3D 9
# shader bytecode; Ogg Vorbis for sound files; libpng for image tests.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(MOJOSHADER IMPORTED_TARGET mojoshader)
pkg_check_modules(VORBISFILE IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC IMPORTED_TARGET vorbisenc)
pkg_check_modules(PNG IMPORTED_TARGET libpng)
find_package(OpenGL COMPONENTS OpenGL EGL)
