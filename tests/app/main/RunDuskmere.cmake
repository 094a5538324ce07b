# Runs the built program on the demo data (whose files it checks first) under a fresh home folder.
#   cmake -DDUSKMERE=<program> -DDEMO_DIR=<folder> -DHOME_DIR=<folder> -DMODE=normal|safemode -P RunDuskmere.cmake
# normal:   two runs of a few frames end with 0; the screen settings are written back
#           (the default size when there were none).
# safemode: "-safemode" ends with 0 and writes the safe-mode "l_config.ini"; a
#           normal run after it keeps the 640 x 480 window and the written brightness.
foreach(var DUSKMERE DEMO_DIR HOME_DIR MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunDuskmere.cmake: ${var} is not set")
  endif()
endforeach()

foreach(file data.pack strmdata.pack system.pkg system/files.toc system/pkg/pack_sets.bpsi)
  if(NOT EXISTS "${DEMO_DIR}/${file}")
    message(FATAL_ERROR "the demo folder lacks ${file}")
  endif()
endforeach()

file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
set(CONFIG "${HOME_DIR}/Documents/Tollwick/Orlendrim Duskmere Glasswyrd HD/76561198000000001/l_config.ini")

function(run_duskmere)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "HOME=${HOME_DIR}" HEADLESS_FRAMES=5 --unset=LOCAL_STEAM_DIR
            "${DUSKMERE}" ${ARGN}
    WORKING_DIRECTORY "${DEMO_DIR}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "duskmere ${ARGN} ended with '${rc}'\n${out}\n${err}")
  endif()
endfunction()

function(expect_config)
  if(NOT EXISTS "${CONFIG}")
    message(FATAL_ERROR "no settings file at ${CONFIG}")
  endif()
  file(READ "${CONFIG}" text)
  string(REPLACE "\r" "" text "${text}")
  foreach(line IN LISTS ARGN)
    string(FIND "${text}" "${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "'${line}' missing from l_config.ini:\n${text}")
    endif()
  endforeach()
endfunction()

if(MODE STREQUAL "normal")
  run_duskmere()
  # No settings file yet: the window takes the default size, which is written back.
  expect_config("[SCREEN]" "width=1280" "height=720" "fullscreen=true")
  run_duskmere()
elseif(MODE STREQUAL "safemode")
  run_duskmere(-safemode)
  expect_config("[SCREEN]" "width=640" "height=480" "fullscreen=false" "[GRAPHICS]" "brightness=-1"
                "motionblur=false" "morphologicalantialising=false")
  run_duskmere()
  expect_config("width=640" "height=480" "fullscreen=false" "brightness=-1")
else()
  message(FATAL_ERROR "RunDuskmere.cmake: unknown MODE '${MODE}'")
endif()
