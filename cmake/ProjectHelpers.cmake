# Build helpers shared by every area of the project.

include(GoogleTest)

# ccache, when installed, keeps compiled objects across clean clones; it
# caches sources that use a precompiled header only when told that the header
# holds no macros of the source's and no clock macros.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
endif()

# Every test runs headless: SDL's offscreen video and dummy audio drivers,
# Mesa's software renderer without its disk cache, two render threads.
set(PROJECT_TEST_ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;MESA_SHADER_CACHE_DISABLE=true;LP_NUM_THREADS=2")

# Warnings and floating-point rules for every target of the project.
add_compile_options(-Wall -Wextra -ffp-contract=off)

# The sanitizer build links a couple of hundred test programs, each with most
# of the project in it: line tables only, compressed, unused functions dropped
# and no PIE relocations keep the tree to a few gigabytes.
if(PROJECT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -O1 -g1
                      -ffunction-sections -fdata-sections)
  add_link_options(-fsanitize=address,undefined -no-pie -Wl,--gc-sections
                   -Wl,--compress-debug-sections=zlib)
  add_compile_definitions(PROJECT_SANITIZE=1)
  # The test programs' own code (cases, fixtures' checks) is compiled without
  # optimisation: GoogleTest's macros at -O1 under the sanitizers cost nearly
  # twice the compile time, and the code they test stays at -O1.
  set(PROJECT_TEST_OPTIMIZE -O0)
endif()

# LLVM's linker (Debian's lld) links the test programs several times faster
# than the default one; without it the default linker is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PROJECT_HAVE_LLD)
if(PROJECT_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The sanitizer build links a couple of hundred test programs: with the
# project's libraries shared, each program holds only its own code, which
# keeps the tree small and the links short.
option(PROJECT_SHARED_LIBS "Build the project's libraries as shared libraries" ${PROJECT_SANITIZE})

# GoogleTest's and GoogleMock's headers, compiled once: every test program
# reuses this precompiled header. The macros the headers test must be the same
# wherever it is used: SDL's flags define _REENTRANT, so every test program does.
option(PROJECT_TEST_PCH "Test programs reuse one precompiled GoogleTest header" ON)
if(PROJECT_TESTS AND PROJECT_TEST_PCH)
  add_library(project_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/support/pch/TestHeaders.cpp")
  target_link_libraries(project_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(project_test_pch PRIVATE _REENTRANT)
  target_precompile_headers(project_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  target_compile_options(project_test_pch PRIVATE ${PROJECT_TEST_OPTIMIZE})
endif()

# Adds every child folder of the current one that has a CMakeLists.txt; a
# child without one is searched for deeper folders that have one. Without
# PROJECT_TESTS the test tree is left out whole.
function(project_add_subdirs)
  _project_walk("${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

function(_project_walk dir)
  file(GLOB children LIST_DIRECTORIES true "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(leaf "${child}" NAME)
    if(NOT IS_DIRECTORY "${child}" OR leaf MATCHES "^(\\.|build)")
      continue()
    endif()
    if(NOT PROJECT_TESTS AND child STREQUAL "${PROJECT_SOURCE_DIR}/tests")
      continue()
    endif()
    if(EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    else()
      _project_walk("${child}")
    endif()
  endforeach()
endfunction()

# project_library(<target> SOURCES ... [DEPS ...])
# A library of one area; sources include headers by their path from the
# repository root ("base/mem/Allocator.h"). Static, or shared where
# PROJECT_SHARED_LIBS is on; the tests' support libraries stay static, since
# some are linked whole.
function(project_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(type STATIC)
  if(PROJECT_SHARED_LIBS AND NOT target MATCHES "^test_support_")
    set(type SHARED)
  endif()
  add_library(${target} ${type} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# project_game_sources(SOURCES ... [DEPS ...])
# Adds a folder's sources to the one library of the game layer, "game"
# (game/world, game/flow, game/components, gui, script; game/CMakeLists.txt
# makes it). Its files call each other directly; DEPS name what they use of
# the layers below.
function(project_game_sources)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET game_objects)
    message(FATAL_ERROR "project_game_sources before game/CMakeLists.txt made the game library")
  endif()
  target_sources(game_objects PRIVATE ${ARG_SOURCES})
  if(ARG_DEPS)
    target_link_libraries(game_objects PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# project_test(<target> SOURCES ... [DEPS ...] [TIMEOUT seconds] [NAMED_PARAMS])
# One GoogleTest executable; every case becomes a CTest entry of its own,
# named "<target>.<Suite>.<Case>", so that a failure names its case and each
# case runs in a fresh process. The cases of one target share its scratch
# folder under the build tree: a case that writes files keeps them in a folder
# named after itself. The cases are listed when CTest runs, not at build time.
# NAMED_PARAMS: the value-parameterized cases name their values themselves,
# and the entries keep those names without the values' print.
function(project_test target)
  if(NOT PROJECT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NAMED_PARAMS" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${PROJECT_TEST_OPTIMIZE})
  if(TARGET project_test_pch)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    target_precompile_headers(${target} REUSE_FROM project_test_pch)
  endif()
  set(workdir "${CMAKE_BINARY_DIR}/testrun/${target}")
  file(MAKE_DIRECTORY "${workdir}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(pretty)
  if(ARG_NAMED_PARAMS)
    set(pretty NO_PRETTY_VALUES)
  endif()
  gtest_discover_tests(${target} ${pretty}
    TEST_PREFIX "${target}."
    TEST_LIST ${target}_TESTS
    WORKING_DIRECTORY "${workdir}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The discovery script cannot pass a list-valued property, so the headless
  # environment is set by a second script that CTest runs after it.
  set(envfile "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${envfile}"
       "if(DEFINED ${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${PROJECT_TEST_ENVIRONMENT}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${envfile}")
endfunction()

# project_fuzz_seed_objects(<name> <stem> [seed libs ...])
# The seed builder of fuzz target <name> (tools/fuzzseeds/<stem>Seeds.cpp) as
# the object library fuzzseeds_<name>, and the builders' registry as
# fuzzseeds_registry, each made once: the seed tool and the target's replay
# test link the same compiled objects.
function(project_fuzz_seed_objects name stem)
  if(NOT TARGET fuzzseeds_registry)
    add_library(fuzzseeds_registry OBJECT "${PROJECT_SOURCE_DIR}/tools/fuzzseeds/FuzzSeeds.cpp")
    target_include_directories(fuzzseeds_registry PUBLIC "${PROJECT_SOURCE_DIR}")
  endif()
  if(NOT TARGET fuzzseeds_${name})
    add_library(fuzzseeds_${name} OBJECT "${PROJECT_SOURCE_DIR}/tools/fuzzseeds/${stem}Seeds.cpp")
    target_include_directories(fuzzseeds_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(fuzzseeds_${name} PUBLIC ${ARGN})
  endif()
endfunction()
