# Every ratio in one run. Links jemalloc as this program's malloc (glibc is
# called through its own entry points, mimalloc is loaded beside them).
find_package(absl REQUIRED)
find_library(JEMALLOC_LIBRARY NAMES libjemalloc.so.2 jemalloc REQUIRED)
# The frame comparison runs the game on a copy of the built demo folder.
project_bench(ratio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/RatioBench.cpp ${CMAKE_CURRENT_LIST_DIR}/FrameBench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GlReference.cpp
  DEPS base_packages base_file base_global base_mem tools_pack absl::flat_hash_map absl::hash ${JEMALLOC_LIBRARY}
       app_main app_game app_signin game game_core_script engine_facade platform_d3d9 platform_win32 lua51
       ${CMAKE_DL_LIBS})
target_compile_definitions(ratio_bench PRIVATE "DEMO_DIR=\"${CMAKE_BINARY_DIR}/demo\"")
add_dependencies(ratio_bench demo_data)
# Preloaded into the program ratio_bench starts, to time its presented frames.
add_library(ratio_bench_present MODULE ${CMAKE_CURRENT_LIST_DIR}/PresentClock.cpp)
target_link_libraries(ratio_bench_present PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(ratio_bench PRIVATE "PRESENT_CLOCK=\"$<TARGET_FILE:ratio_bench_present>\"")
add_dependencies(ratio_bench ratio_bench_present)
