# Build-time shader packs.
#
#   include(${PROJECT_SOURCE_DIR}/tools/shaderpack/ShaderPacks.cmake)
#   project_shader_packs(<target> BASE_DIR <dir> OUTPUT_DIR <dir> SOURCES <name.shp...> [DEPENDS <files...>])
#
# Each source "name.shp" becomes OUTPUT_DIR/name_windx9.bshdat through
# shaderpack_tool; DEPENDS lists the assembly files the sources name.
include_guard(GLOBAL)

function(project_shader_packs target)
  cmake_parse_arguments(ARG "" "BASE_DIR;OUTPUT_DIR" "SOURCES;DEPENDS" ${ARGN})
  set(outputs)
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(stem "${src}" NAME_WE)
    set(out "${ARG_OUTPUT_DIR}/${stem}_windx9.bshdat")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${ARG_OUTPUT_DIR}"
      COMMAND shaderpack_tool "${ARG_BASE_DIR}/${src}" "${out}"
      DEPENDS "${ARG_BASE_DIR}/${src}" ${ARG_DEPENDS} shaderpack_tool
      COMMENT "Writing shader pack ${stem}_windx9.bshdat"
      VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
  set(${target}_OUTPUTS "${outputs}" PARENT_SCOPE)
endfunction()
