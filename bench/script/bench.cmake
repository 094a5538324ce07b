# The script library is added after bench/, so the target is made once every folder is in.
function(_script_bench_add)
  if(TARGET game_core_script)
    # Imported targets are seen only in the folder that found them.
    find_package(benchmark REQUIRED)
    project_bench(script_bench SOURCES "${PROJECT_SOURCE_DIR}/bench/script/ScriptCallBench.cpp"
      DEPS game_core_script game_core_types base_global base_mem)
    # Next to the other benchmarks, where the README's command finds them.
    set_target_properties(script_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _script_bench_add)
