# The layers of the project, bottom to top. A library uses only its own layer
# and the layers below it: its link dependencies and the "#include "..."" lines
# of its files may reach no higher folder. project_check_layers() checks both
# at configure time and fails with the two files (or libraries) named; it also
# refuses any cycle of libraries, naming the libraries on it, and writes the
# library graph to <build>/library_graph.cmake for the tests.
# docs/architecture.md keeps the same list.

# Folder, layer; the longest matching folder wins. "game" is the folder of the
# game layer's one library (game/CMakeLists.txt); game/core lies below it.
# The engine has an inner order of its own, kept as the steps of layer 5: the
# spatial value types, the renderer, the scene, the item handles, the facade.
set(PROJECT_LAYER_FOLDERS
  platform           1
  base               2
  window             3
  graphics           4
  engine             5
  engine/spatial     5.1
  engine/render      5.2
  engine/scene       5.3
  engine/items       5.4
  engine/facade      5.5
  game/core          6
  services/system    7
  services/settings  7
  services/steam     7
  services/input     7
  services/sound     7
  services/music     7
  services/savedata  7
  services/signin    7
  services/achievements 7
  services/presence  7
  services/scoreboards 7
  game               8
  game/world         8
  game/flow          8
  game/components    8
  gui                8
  script             8
  app/main           9
  app/game           9
  app/frame          9
  app/replay         9)

# May use any layer; never checked.
set(PROJECT_LAYER_EXEMPT tools tests bench fuzz)

# Top folders whose every subfolder must be in the list.
set(PROJECT_LAYER_ROOTS platform base window graphics engine game services gui script app)

# _project_layer_of(<path relative to the root> <out layer> <out folder>)
# Layer 0: exempt or outside the layered folders; -1: a layered folder that is
# not in the list.
function(_project_layer_of path out_layer out_folder)
  string(REGEX MATCH "^[^/]+" top "${path}")
  if(top IN_LIST PROJECT_LAYER_EXEMPT OR NOT top IN_LIST PROJECT_LAYER_ROOTS)
    set(${out_layer} 0 PARENT_SCOPE)
    set(${out_folder} "" PARENT_SCOPE)
    return()
  endif()
  set(best_layer -1)
  set(best_folder "")
  set(best_length 0)
  list(LENGTH PROJECT_LAYER_FOLDERS count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET PROJECT_LAYER_FOLDERS ${i} folder)
    list(GET PROJECT_LAYER_FOLDERS ${j} layer)
    string(LENGTH "${folder}" length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
      set(best_layer ${layer})
      set(best_folder "${folder}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out_layer} ${best_layer} PARENT_SCOPE)
  set(${out_folder} "${best_folder}" PARENT_SCOPE)
endfunction()

# Every quoted include of every source and header under the layered folders.
function(_project_check_includes root)
  set(problems "")
  foreach(top IN LISTS PROJECT_LAYER_ROOTS)
    if(NOT IS_DIRECTORY "${root}/${top}")
      continue()
    endif()
    file(GLOB_RECURSE files RELATIVE "${root}"
         "${root}/${top}/*.h" "${root}/${top}/*.hpp" "${root}/${top}/*.cpp" "${root}/${top}/*.c")
    foreach(file IN LISTS files)
      _project_layer_of("${file}" file_layer file_folder)
      if(file_layer EQUAL -1)
        string(APPEND problems "\n  ${file}: its folder is in no layer (cmake/Layers.cmake)")
        continue()
      endif()
      file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      get_filename_component(file_dir "${file}" DIRECTORY)
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
        # A name next to the including file is its own folder.
        if(NOT included MATCHES "/" OR EXISTS "${root}/${file_dir}/${included}")
          continue()
        endif()
        _project_layer_of("${included}" included_layer included_folder)
        if(included_layer EQUAL -1)
          string(APPEND problems "\n  ${file} includes ${included}: its folder is in no layer")
        elseif(included_layer GREATER file_layer)
          string(APPEND problems
                 "\n  ${file} (${file_folder}, layer ${file_layer}) includes ${included}"
                 " (${included_folder}, layer ${included_layer})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(_project_layer_problems "${_project_layer_problems}${problems}" PARENT_SCOPE)
endfunction()

function(_project_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _project_collect_targets("${sub}" sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The folder and layer of a project target; layer 0 for anything else.
function(_project_target_layer root target out_layer out_dir)
  set(${out_layer} 0 PARENT_SCOPE)
  set(${out_dir} "" PARENT_SCOPE)
  if(NOT TARGET "${target}")
    return()
  endif()
  get_target_property(imported "${target}" IMPORTED)
  get_target_property(aliased "${target}" ALIASED_TARGET)
  if(imported OR aliased)
    return()
  endif()
  get_target_property(source_dir "${target}" SOURCE_DIR)
  file(RELATIVE_PATH rel "${root}" "${source_dir}")
  if(rel MATCHES "^\\.\\.")
    return()
  endif()
  _project_layer_of("${rel}" layer folder)
  set(${out_layer} ${layer} PARENT_SCOPE)
  set(${out_dir} "${rel}" PARENT_SCOPE)
endfunction()

# The project targets a target links directly (both its own and its
# interface link lists; generator expressions of static libraries unwrapped).
function(_project_target_links target out)
  get_target_property(type "${target}" TYPE)
  set(deps "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(deps "${target}" LINK_LIBRARIES)
  endif()
  get_target_property(interface_deps "${target}" INTERFACE_LINK_LIBRARIES)
  set(links "")
  foreach(dep IN LISTS deps interface_deps)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$" "\\1" dep "${dep}")
    if(dep MATCHES "-NOTFOUND$" OR NOT TARGET "${dep}")
      continue()
    endif()
    list(APPEND links "${dep}")
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# Link dependencies of every library and program of the layered folders.
function(_project_check_links root)
  set(problems "")
  _project_collect_targets("${root}" targets)
  foreach(target IN LISTS targets)
    _project_target_layer("${root}" "${target}" layer dir)
    if(layer EQUAL 0)
      continue()
    endif()
    if(layer EQUAL -1)
      string(APPEND problems "\n  ${target} (${dir}): its folder is in no layer (cmake/Layers.cmake)")
      continue()
    endif()
    _project_target_links("${target}" all_deps)
    foreach(dep IN LISTS all_deps)
      _project_target_layer("${root}" "${dep}" dep_layer dep_dir)
      if(dep_layer GREATER layer)
        string(APPEND problems
               "\n  ${target} (${dir}, layer ${layer}) links ${dep} (${dep_dir}, layer ${dep_layer})")
      endif()
    endforeach()
  endforeach()
  set(_project_layer_problems "${_project_layer_problems}${problems}" PARENT_SCOPE)
endfunction()

# The library graph of the layered folders: the nodes into <out_nodes>, and
# for each node N the libraries it links into _project_links_<N> in the
# caller's scope. The game layer's library is one node, whatever folders add
# to it.
macro(_project_library_graph root out_nodes)
  _project_collect_targets("${root}" _graph_targets)
  set(${out_nodes} "")
  foreach(_graph_target IN LISTS _graph_targets)
    _project_target_layer("${root}" "${_graph_target}" _graph_layer _graph_dir)
    if(_graph_layer GREATER 0)
      list(APPEND ${out_nodes} "${_graph_target}")
    endif()
  endforeach()
  foreach(_graph_target IN LISTS ${out_nodes})
    _project_target_links("${_graph_target}" _graph_links)
    set(_project_links_${_graph_target} "")
    foreach(_graph_link IN LISTS _graph_links)
      if(_graph_link IN_LIST ${out_nodes})
        list(APPEND _project_links_${_graph_target} "${_graph_link}")
      endif()
    endforeach()
  endforeach()
endmacro()

# Refuses any cycle of libraries. Libraries that reach no cycle are taken off
# the graph (those linking nothing left, again and again); from each library
# still left a walk along its links to libraries left meets a cycle, which is
# named from its first library back to it.
function(_project_check_cycles root graph_file)
  _project_library_graph("${root}" nodes)
  set(content "# The project's library graph, written by cmake/Layers.cmake.\nset(PROJECT_GRAPH_NODES \"${nodes}\")\n")
  foreach(node IN LISTS nodes)
    string(APPEND content "set(PROJECT_GRAPH_LINKS_${node} \"${_project_links_${node}}\")\n")
  endforeach()
  file(WRITE "${graph_file}" "${content}")

  set(left ${nodes})
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    set(kept "")
    foreach(node IN LISTS left)
      set(reaches FALSE)
      foreach(link IN LISTS _project_links_${node})
        if(link IN_LIST left)
          set(reaches TRUE)
          break()
        endif()
      endforeach()
      if(reaches)
        list(APPEND kept "${node}")
      else()
        set(changed TRUE)
      endif()
    endforeach()
    set(left ${kept})
  endwhile()

  set(problems "")
  set(named "")
  foreach(start IN LISTS left)
    if(start IN_LIST named)
      continue()
    endif()
    # Walk until a library repeats; the walk from its first visit is the cycle.
    set(path "")
    set(node "${start}")
    while(NOT node IN_LIST path)
      list(APPEND path "${node}")
      foreach(link IN LISTS _project_links_${node})
        if(link IN_LIST left)
          set(node "${link}")
          break()
        endif()
      endforeach()
    endwhile()
    list(FIND path "${node}" first)
    list(SUBLIST path ${first} -1 cycle)
    set(seen FALSE)
    foreach(member IN LISTS cycle)
      if(member IN_LIST named)
        set(seen TRUE)
      endif()
    endforeach()
    list(APPEND named ${cycle})
    if(seen)
      continue()
    endif()
    list(JOIN cycle " -> " text)
    string(APPEND problems "\n  ${text} -> ${node}")
  endforeach()
  set(_project_layer_problems "${_project_layer_problems}${problems}" PARENT_SCOPE)
endfunction()

# Checks the whole tree under the current project's source folder.
function(project_check_layers)
  set(_project_layer_problems "")
  _project_check_includes("${PROJECT_SOURCE_DIR}")
  _project_check_links("${PROJECT_SOURCE_DIR}")
  if(_project_layer_problems)
    message(FATAL_ERROR "A library reaches a higher layer:${_project_layer_problems}")
  endif()
  _project_check_cycles("${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/library_graph.cmake")
  if(_project_layer_problems)
    message(FATAL_ERROR "Libraries link each other in a cycle:${_project_layer_problems}")
  endif()
endfunction()
