project_bench(packages_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/PackageReadBench.cpp
  DEPS base_packages base_file base_global base_mem tools_pack)
