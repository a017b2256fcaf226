# The cross targets, as the one list of them: every configure preset of
# CMakePresets.json that inherits "cross" directly (a preset built on one of
# them, such as one with the tests, is no target of its own). Prints one
# line per target, in the file's order: its name and its triple.
#
#   cmake -P tests/cross/list_targets.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${CMAKE_CURRENT_LIST_DIR}/../../CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${i} name)
  string(JSON inherits ERROR_VARIABLE no_parent GET "${presets}" configurePresets ${i} inherits)
  if(NOT no_parent AND inherits STREQUAL "cross")
    string(JSON triple GET "${presets}" configurePresets ${i} cacheVariables ARITH_CROSS_TRIPLE)
    message("${name} ${triple}")
  endif()
endforeach()
