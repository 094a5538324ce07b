# Build-time assembly of shader sources into bytecode.
#
#   include(${PROJECT_SOURCE_DIR}/tools/shader/ShaderAssemble.cmake)
#   project_assemble_shaders(<target> BASE_DIR <dir> OUTPUT_DIR <dir> SOURCES <paths...>)
#
# Each source path (relative to BASE_DIR, "name.asm") becomes OUTPUT_DIR/name.bin
# through shader_tool. The custom target <target> builds them all; the list of
# outputs is left in <target>_OUTPUTS of the caller.
include_guard(GLOBAL)

function(project_assemble_shaders target)
  cmake_parse_arguments(ARG "" "BASE_DIR;OUTPUT_DIR" "SOURCES" ${ARGN})
  if(NOT ARG_BASE_DIR OR NOT ARG_OUTPUT_DIR OR NOT ARG_SOURCES)
    message(FATAL_ERROR "project_assemble_shaders(${target}): BASE_DIR, OUTPUT_DIR and SOURCES are required")
  endif()
  set(outputs)
  foreach(src IN LISTS ARG_SOURCES)
    string(REGEX REPLACE "\\.[^./]*$" ".bin" bin "${src}")
    set(out "${ARG_OUTPUT_DIR}/${bin}")
    get_filename_component(outdir "${out}" DIRECTORY)
    add_custom_command(
      OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${outdir}"
      COMMAND shader_tool "${ARG_BASE_DIR}/${src}" "${out}"
      DEPENDS "${ARG_BASE_DIR}/${src}" shader_tool
      COMMENT "Assembling shader ${src}"
      VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
  set(${target}_OUTPUTS "${outputs}" PARENT_SCOPE)
endfunction()
