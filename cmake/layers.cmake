# The one reader of layers.txt: its lines from the floor up, each the folders
# of one layer. Comments (from "#") and blank lines are not layers.
#
# Included, it sets ARITH_LAYERS to the layers in order, each one the folders
# of its line joined by commas ("programs,tools").
# Run as a script (cmake -P cmake/layers.cmake), it writes the layers to
# standard output, one line each, the folders separated by blanks, for the
# shell checks.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH arith_layers_root)
file(STRINGS "${arith_layers_root}/layers.txt" arith_layer_lines)
set(ARITH_LAYERS)
foreach(line IN LISTS arith_layer_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" "," folders "${line}")
  list(APPEND ARITH_LAYERS "${folders}")
endforeach()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(layer IN LISTS ARITH_LAYERS)
    string(REPLACE "," " " layer "${layer}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${layer}")
  endforeach()
endif()
