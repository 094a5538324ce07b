# Configures small projects under WORK_DIR with cmake/Layers.cmake and checks
# that the layer check passes a clean tree and refuses an include or a link of
# a higher layer, naming both ends, and a cycle of libraries, naming them.
# With GRAPH_FILE (the real tree's library graph, written at configure time)
# it also checks that the object model's link closure holds no renderer,
# graphics or device library.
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

# Inside the engine the renderer sits below the scene, and the spatial value
# types below both.
write_fixture("${WORK_DIR}/engine" "" "" "")
file(WRITE "${WORK_DIR}/engine/engine/spatial/Value.h" "#pragma once\n")
file(WRITE "${WORK_DIR}/engine/engine/scene/SceneItem.h" "#pragma once\n#include \"engine/spatial/Value.h\"\n")
file(WRITE "${WORK_DIR}/engine/engine/render/RenderItem.h"
     "#pragma once\n#include \"engine/spatial/Value.h\"\n#include \"engine/scene/SceneItem.h\"\n")
check(engine FALSE "engine/render/RenderItem.h (engine/render, layer 5.2) includes engine/scene/SceneItem.h (engine/scene, layer 5.3)")
file(WRITE "${WORK_DIR}/engine/engine/render/RenderItem.h" "#pragma once\n#include \"engine/spatial/Value.h\"\n")
check(engine TRUE)

# Two libraries of one layer linking each other.
write_fixture("${WORK_DIR}/cycle" "" "" "")
file(APPEND "${WORK_DIR}/cycle/base/CMakeLists.txt"
     "add_library(base_first INTERFACE)\n"
     "add_library(base_second INTERFACE)\n"
     "target_link_libraries(base_first INTERFACE base_second)\n"
     "target_link_libraries(base_second INTERFACE base_first)\n"
     "target_link_libraries(base_lower INTERFACE base_first)\n")
check(cycle FALSE "Libraries link each other in a cycle" "base_first -> base_second -> base_first")

# A longer cycle across layers is refused as a higher-layer link first.
write_fixture("${WORK_DIR}/updown" "" "" "")
file(APPEND "${WORK_DIR}/updown/base/CMakeLists.txt" "target_link_libraries(base_lower INTERFACE game_core_probe)\n")
check(updown FALSE "base_lower (base, layer 2) links game_core_probe (game/core/probe, layer 6)")

# Libraries that only lead into nothing, or share a dependency, are no cycle.
write_fixture("${WORK_DIR}/diamond" "" "" "")
file(APPEND "${WORK_DIR}/diamond/base/CMakeLists.txt"
     "add_library(base_left INTERFACE)\n"
     "add_library(base_right INTERFACE)\n"
     "add_library(base_top INTERFACE)\n"
     "target_link_libraries(base_left INTERFACE base_lower)\n"
     "target_link_libraries(base_right INTERFACE base_lower)\n"
     "target_link_libraries(base_top INTERFACE base_left base_right)\n")
check(diamond TRUE)

# The real tree: game/core/entity links nothing of the renderer, the graphics
# layer or the device.
if(DEFINED GRAPH_FILE)
  if(NOT EXISTS "${GRAPH_FILE}")
    message(SEND_ERROR "the library graph ${GRAPH_FILE} is missing")
    math(EXPR failures "${failures} + 1")
  else()
    include("${GRAPH_FILE}")
    foreach(root IN ITEMS game_core_entity)
      if(NOT root IN_LIST PROJECT_GRAPH_NODES)
        message(SEND_ERROR "${root} is not in the library graph")
        math(EXPR failures "${failures} + 1")
        continue()
      endif()
      set(closure "")
      set(queue ${root})
      while(queue)
        list(POP_FRONT queue node)
        if(node IN_LIST closure)
          continue()
        endif()
        list(APPEND closure "${node}")
        list(APPEND queue ${PROJECT_GRAPH_LINKS_${node}})
      endwhile()
      foreach(node IN LISTS closure)
        if(node MATCHES "^(engine_render|graphics_)" OR node STREQUAL "platform_d3d9")
          message(SEND_ERROR "${root} links ${node} (its closure: ${closure})")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
    endforeach()
  endif()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer-check expectation(s) failed")
endif()
message(STATUS "layer check: every case as expected")
