# The fuzz targets, one line each: name, source stem (fuzz/<Stem>Fuzz.cpp and
# tools/fuzzseeds/<Stem>Seeds.cpp), the libraries of the target (FUZZ) and of
# its seed builder (SEEDS). A target whose libraries are not part of the build
# is left out. Called once every folder is added (cmake_language DEFER), with
# a callback(<name> <Stem> <fuzz libs> <seed libs>).
function(project_fuzz_each callback)
  _project_fuzz_one(${callback} pack_toc PackToc FUZZ base_file SEEDS tools_pack)
  _project_fuzz_one(${callback} package Package FUZZ base_packages base_file SEEDS tools_pack)
  _project_fuzz_one(${callback} device_toc DeviceToc FUZZ base_packages SEEDS)
  _project_fuzz_one(${callback} pack_sets PackSets FUZZ base_packages SEEDS)
  _project_fuzz_one(${callback} rnt_file RntFile FUZZ base_file SEEDS base_file)
  _project_fuzz_one(${callback} props_load PropsLoad FUZZ game_core_blackboard game_core_types SEEDS game_core_blackboard game_core_types)
  _project_fuzz_one(${callback} blackboard Blackboard FUZZ game_core_blackboard game_core_types SEEDS game_core_blackboard game_core_types)
  _project_fuzz_one(${callback} lua_chunk LuaChunk FUZZ game_core_script SEEDS game_core_script)
  _project_fuzz_one(${callback} settings Settings FUZZ app_settings app_window SEEDS app_settings)
  _project_fuzz_one(${callback} expression Expression FUZZ game_core_expression SEEDS)
  _project_fuzz_one(${callback} ogg_decode OggDecode FUZZ platform_fmod base_log SEEDS tools_sound)
  _project_fuzz_one(${callback} game_text GameText FUZZ app_input_text SEEDS app_input_text)
  _project_fuzz_one(${callback} key_curve KeyCurve FUZZ graphics_curves SEEDS graphics_curves)
  _project_fuzz_one(${callback} material_definition MaterialDefinition FUZZ graphics_materials SEEDS tools_render)
  _project_fuzz_one(${callback} texture_file TextureFile FUZZ graphics_res SEEDS tools_render)
  _project_fuzz_one(${callback} shader_pack ShaderPack FUZZ graphics_res SEEDS tools_render)
  _project_fuzz_one(${callback} shader_code ShaderCode FUZZ platform_d3dx9 platform_d3d9 base_file SEEDS tools_shader)
endfunction()

function(_project_fuzz_one callback name stem)
  cmake_parse_arguments(ARG "" "" "FUZZ;SEEDS" ${ARGN})
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/fuzz/${stem}Fuzz.cpp" OR
     NOT EXISTS "${PROJECT_SOURCE_DIR}/tools/fuzzseeds/${stem}Seeds.cpp")
    return()
  endif()
  foreach(lib IN LISTS ARG_FUZZ ARG_SEEDS)
    if(NOT TARGET ${lib})
      message(STATUS "fuzz target ${name} left out: ${lib} is not built")
      return()
    endif()
  endforeach()
  cmake_language(CALL ${callback} ${name} ${stem} "${ARG_FUZZ}" "${ARG_SEEDS}")
endfunction()
