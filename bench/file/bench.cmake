project_bench(file_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/RntFileBench.cpp DEPS base_file base_global base_mem)
