project_bench(mem_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AllocatorBench.cpp DEPS base_mem)
