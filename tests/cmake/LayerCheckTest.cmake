# Configures small projects under WORK_DIR with cmake/Layers.cmake and checks
# that the layer check passes a clean tree and refuses an include or a link of
# a higher layer, naming both ends.
cmake_minimum_required(VERSION 3.25)

set(failures 0)

# Writes the fixture: game/core/probe (layer 6) and app/frame (layer 9), the
# frame including the probe (allowed). PROBE_INCLUDE is the probe's include
# line, PROBE_LINK what the probe links.
function(write_fixture root probe_include probe_link extra_dir)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\n"
       "project(LayerFixture LANGUAGES NONE)\n"
       "include(\"${LAYERS_CMAKE}\")\n"
       "add_subdirectory(base)\n"
       "add_subdirectory(game/core/probe)\n"
       "add_subdirectory(app/frame)\n"
       "${extra_dir}"
       "project_check_layers()\n")
  file(WRITE "${root}/game/core/probe/CMakeLists.txt"
       "add_library(game_core_probe INTERFACE)\n"
       "target_link_libraries(game_core_probe INTERFACE base_lower ${probe_link})\n")
  file(WRITE "${root}/game/core/probe/Probe.cpp"
       "// probe\n#include \"game/core/probe/Probe.h\"\n${probe_include}\n#include <vector>\n")
  file(WRITE "${root}/game/core/probe/Probe.h" "#pragma once\n#include \"Local.h\"\n#include \"base/Lower.h\"\n")
  file(WRITE "${root}/game/core/probe/Local.h" "#pragma once\n")
  file(WRITE "${root}/base/CMakeLists.txt" "add_library(base_lower INTERFACE)\n")
  file(WRITE "${root}/base/Lower.h" "#pragma once\n")
  file(WRITE "${root}/app/frame/CMakeLists.txt"
       "add_library(app_frame INTERFACE)\n"
       "target_link_libraries(app_frame INTERFACE game_core_probe)\n")
  file(WRITE "${root}/app/frame/Frame.h" "#pragma once\n#include \"game/core/probe/Probe.h\"\n")
  # Tests may include anything.
  file(WRITE "${root}/tests/ProbeTest.cpp" "#include \"app/frame/Frame.h\"\n")
endfunction()

# Configures the fixture; expect_ok true or false; every text of ARGN must be in the output.
function(check name expect_ok)
  set(root "${WORK_DIR}/${name}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${root}" -B "${root}/build"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(out "${out}${err}")
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  set(ok FALSE)
  if(result EQUAL 0)
    set(ok TRUE)
  endif()
  if(NOT ok STREQUAL expect_ok)
    message(SEND_ERROR "${name}: configure ok=${ok}, expected ${expect_ok}:\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
  foreach(text IN LISTS ARGN)
    string(FIND "${flat}" "${text}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${name}: \"${text}\" missing from:\n${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

write_fixture("${WORK_DIR}/clean" "" "" "")
check(clean TRUE)

# A file of game/core including the frame loop's header.
write_fixture("${WORK_DIR}/include" "#include \"app/frame/Frame.h\"" "" "")
check(include FALSE "game/core/probe/Probe.cpp (game/core, layer 6) includes app/frame/Frame.h (app/frame, layer 9)")

# The same through a header, with spaces inside the directive.
write_fixture("${WORK_DIR}/header" "" "" "")
file(APPEND "${WORK_DIR}/header/game/core/probe/Probe.h" "  #  include \"app/frame/Frame.h\" // upward\n")
check(header FALSE "game/core/probe/Probe.h (game/core, layer 6) includes app/frame/Frame.h")

# A library of game/core linking one of app/frame.
write_fixture("${WORK_DIR}/link" "" "app_frame" "")
check(link FALSE "game_core_probe (game/core/probe, layer 6) links app_frame (app/frame, layer 9)")

# A folder missing from the list is refused rather than let through.
write_fixture("${WORK_DIR}/unlisted" "" "" "")
file(WRITE "${WORK_DIR}/unlisted/app/extra/Extra.h" "#pragma once\n")
check(unlisted FALSE "app/extra/Extra.h: its folder is in no layer")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer-check expectation(s) failed")
endif()
message(STATUS "layer check: every case as expected")
