# Every ratio in one run. Links jemalloc as this program's malloc (glibc is
# called through its own entry points, mimalloc is loaded beside them).
find_package(absl REQUIRED)
find_library(JEMALLOC_LIBRARY NAMES libjemalloc.so.2 jemalloc REQUIRED)
project_bench(ratio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/RatioBench.cpp
  DEPS base_packages base_file base_global base_mem tools_pack absl::flat_hash_map absl::hash ${JEMALLOC_LIBRARY}
       ${CMAKE_DL_LIBS})
