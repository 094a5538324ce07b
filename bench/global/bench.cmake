project_bench(global_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlobalBench.cpp DEPS base_global base_mem)
