# Runs the built program on the demo data from the intro into the demo room, under a fresh home folder.
#   cmake -DDUSKMERE=<program> -DDEMO_DIR=<folder> -DHOME_DIR=<folder> -DFRAMES=<n> -P RunDemoIntro.cmake
# The run must end with 0 after the intro logos, the intro cutscene, the main menu and the room's
# load, with the room's level script run and the frames after it played in "INGAME".
foreach(var DUSKMERE DEMO_DIR HOME_DIR FRAMES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunDemoIntro.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HOME=${HOME_DIR}" "HEADLESS_FRAMES=${FRAMES}" DUSKMERE_LOG=info
          --unset=LOCAL_STEAM_DIR "${DUSKMERE}"
  WORKING_DIRECTORY "${DEMO_DIR}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 280)
set(log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "duskmere ended with '${rc}'\n${log}")
endif()

# The steps in the order they must come.
set(at 0)
foreach(step "game mode  -> INTROLOGOS" "game mode INTROLOGOS -> CUTSCENE" "game mode CUTSCENE -> INTROLOGOS"
             "game mode INTROLOGOS -> MAINMENU" "game mode MAINMENU -> INGAME" "demo: RoomA init"
             "demo: scenario loaded LevelA RoomA" "main: ${FRAMES} frames run")
  string(FIND "${log}" "${step}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "'${step}' missing from the output:\n${log}")
  endif()
  if(found LESS at)
    message(FATAL_ERROR "'${step}' came too early:\n${log}")
  endif()
  set(at ${found})
endforeach()

# Once in the room, no other mode follows: the frames up to the end ran in "INGAME".
string(FIND "${log}" "game mode INGAME ->" left)
if(NOT left EQUAL -1)
  message(FATAL_ERROR "the game left the room:\n${log}")
endif()
