# Cross-build with Debian's GNU cross toolchains: a Linux target
# (TRIPLE-g++ and its sysroot under /usr/TRIPLE), or Windows through
# mingw-w64 (a TRIPLE ending in -w64-mingw32, with the compiler of its win32
# thread model, which imports nothing beyond KERNEL32 and msvcrt). Inputs,
# as cache variables:
#
#   ARITH_CROSS_TRIPLE     the target triple, e.g. s390x-linux-gnu or
#                          x86_64-w64-mingw32
#   ARITH_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR (default: the triple's first field)
#   ARITH_CROSS_THREADS    for Windows, the thread model of the mingw-w64
#                          compilers: win32 (the default; the programs import
#                          only KERNEL32 and msvcrt) or posix (the C++
#                          library's threads, which GoogleTest needs)
#   ARITH_CROSS_EMULATOR   the program that runs the target's programs, e.g.
#                          qemu-s390x; empty for a target that the build
#                          machine runs itself (default: wine for Windows,
#                          otherwise qemu-PROCESSOR when it is installed)
#
# CMake records the emulator as the way to run the target's programs, so the
# tests' discovery and ctest go through it. Wine gets a prefix of its own in
# the build directory (made on the first run, without a display) and says
# nothing of its own.
if(NOT ARITH_CROSS_TRIPLE)
  message(FATAL_ERROR "cross.cmake needs ARITH_CROSS_TRIPLE, e.g. -DARITH_CROSS_TRIPLE=s390x-linux-gnu")
endif()
# The compiler checks run in projects of their own; they need the inputs too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARITH_CROSS_TRIPLE ARITH_CROSS_PROCESSOR
     ARITH_CROSS_EMULATOR ARITH_CROSS_THREADS)

if(NOT ARITH_CROSS_PROCESSOR)
  string(REGEX MATCH "^[^-]+" ARITH_CROSS_PROCESSOR "${ARITH_CROSS_TRIPLE}")
endif()

set(CMAKE_SYSTEM_PROCESSOR ${ARITH_CROSS_PROCESSOR})
if(ARITH_CROSS_TRIPLE MATCHES "-mingw32$")
  set(CMAKE_SYSTEM_NAME Windows)
  if(NOT ARITH_CROSS_THREADS)
    set(ARITH_CROSS_THREADS win32)
  endif()
  set(CMAKE_CXX_COMPILER ${ARITH_CROSS_TRIPLE}-g++-${ARITH_CROSS_THREADS})
  set(CMAKE_C_COMPILER ${ARITH_CROSS_TRIPLE}-gcc-${ARITH_CROSS_THREADS})
  set(CMAKE_RC_COMPILER ${ARITH_CROSS_TRIPLE}-windres)
else()
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_CXX_COMPILER ${ARITH_CROSS_TRIPLE}-g++)
  set(CMAKE_C_COMPILER ${ARITH_CROSS_TRIPLE}-gcc)
endif()

# Libraries and headers come from the target's sysroot only; programs
# (generators, tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ARITH_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED ARITH_CROSS_EMULATOR)
  set(ARITH_CROSS_EMULATOR "")
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    find_program(arith_cross_wine NAMES wine)
    if(arith_cross_wine)
      set(ARITH_CROSS_EMULATOR "${arith_cross_wine}")
    endif()
  else()
    find_program(arith_cross_qemu NAMES qemu-${ARITH_CROSS_PROCESSOR}
                                        qemu-${ARITH_CROSS_PROCESSOR}-static)
    if(arith_cross_qemu)
      set(ARITH_CROSS_EMULATOR "${arith_cross_qemu}")
    endif()
  endif()
endif()
# The programs are linked statically and need nothing from the sysroot; a
# program linked dynamically (the tests) finds the target's loader and
# libraries through qemu's -L. The way to run them is kept in the cache, where
# the cross check (tests/cross/compare_arch.sh) reads it too.
set(arith_cross_runner "")
if(ARITH_CROSS_EMULATOR MATCHES "qemu")
  set(arith_cross_runner ${ARITH_CROSS_EMULATOR} -L /usr/${ARITH_CROSS_TRIPLE})
elseif(ARITH_CROSS_EMULATOR MATCHES "wine")
  set(arith_cross_runner env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all DISPLAY=
                         ${ARITH_CROSS_EMULATOR})
elseif(ARITH_CROSS_EMULATOR)
  set(arith_cross_runner ${ARITH_CROSS_EMULATOR})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${arith_cross_runner}" CACHE STRING
    "How the target's programs are run on the build machine" FORCE)
