# Build-time compilation of script sources into binary chunks.
#
#   include(${PROJECT_SOURCE_DIR}/tools/luac/LuaCompile.cmake)
#   project_lua_compile(<target> BASE_DIR <dir> OUTPUT_DIR <dir> SOURCES <paths...> [LE32])
#
# Each source path is relative to BASE_DIR; its chunk is written under
# OUTPUT_DIR at the path's precompiled name (the path up to its last ".",
# lower-cased, followed by ".lc") and keeps "@" + the source path as its
# source name. LE32 writes chunks of a 32-bit little-endian build (the game
# data's format); otherwise the chunks are this host's. The custom target
# <target> builds them all; depend on it with add_dependencies. The list of
# chunk files is left in the variable <target>_CHUNKS of the caller.
include_guard(GLOBAL)

function(project_lua_compile target)
  cmake_parse_arguments(ARG "LE32" "BASE_DIR;OUTPUT_DIR" "SOURCES" ${ARGN})
  if(NOT ARG_BASE_DIR OR NOT ARG_OUTPUT_DIR OR NOT ARG_SOURCES)
    message(FATAL_ERROR "project_lua_compile(${target}): BASE_DIR, OUTPUT_DIR and SOURCES are required")
  endif()
  find_program(LUAC51 NAMES luac5.1)
  set(chunks)
  foreach(src IN LISTS ARG_SOURCES)
    if(NOT src MATCHES "\\.[^./]*$")
      message(FATAL_ERROR "project_lua_compile(${target}): ${src} has no extension")
    endif()
    string(REGEX REPLACE "\\.[^./]*$" ".lc" lc "${src}")
    string(TOLOWER "${lc}" lc)
    set(out "${ARG_OUTPUT_DIR}/${lc}")
    get_filename_component(outdir "${out}" DIRECTORY)
    if(LUAC51)
      set(steps COMMAND "${LUAC51}" -o "${out}" "${src}")
      if(ARG_LE32)
        list(APPEND steps COMMAND lua_chunk_tool le32 "${out}" "${out}")
      endif()
    else()
      set(mode)
      if(ARG_LE32)
        set(mode --le32)
      endif()
      set(steps COMMAND lua_chunk_tool compile "${src}" "${src}" "${out}" ${mode})
    endif()
    add_custom_command(
      OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${outdir}"
      ${steps}
      DEPENDS "${ARG_BASE_DIR}/${src}" lua_chunk_tool
      WORKING_DIRECTORY "${ARG_BASE_DIR}"
      COMMENT "Compiling script ${src}"
      VERBATIM)
    list(APPEND chunks "${out}")
  endforeach()
  add_custom_target(${target} DEPENDS ${chunks})
  set(${target}_CHUNKS "${chunks}" PARENT_SCOPE)
endfunction()
