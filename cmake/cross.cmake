# Cross-build for a Linux target with Debian's GNU cross toolchain
# (TRIPLE-g++ and its sysroot under /usr/TRIPLE). Inputs, as cache variables:
#
#   ARITH_CROSS_TRIPLE     the target triple, e.g. s390x-linux-gnu
#   ARITH_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR (default: the triple's first field)
#   ARITH_CROSS_EMULATOR   the program that runs the target's programs, e.g.
#                          qemu-s390x; empty for a target that the build
#                          machine runs itself (default: qemu-PROCESSOR when
#                          it is installed)
#
# CMake records the emulator as the way to run the target's programs, so the
# tests' discovery and ctest go through it.
if(NOT ARITH_CROSS_TRIPLE)
  message(FATAL_ERROR "cross.cmake needs ARITH_CROSS_TRIPLE, e.g. -DARITH_CROSS_TRIPLE=s390x-linux-gnu")
endif()
# The compiler checks run in projects of their own; they need the inputs too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARITH_CROSS_TRIPLE ARITH_CROSS_PROCESSOR
     ARITH_CROSS_EMULATOR)

if(NOT ARITH_CROSS_PROCESSOR)
  string(REGEX MATCH "^[^-]+" ARITH_CROSS_PROCESSOR "${ARITH_CROSS_TRIPLE}")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ARITH_CROSS_PROCESSOR})
set(CMAKE_CXX_COMPILER ${ARITH_CROSS_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${ARITH_CROSS_TRIPLE}-gcc)

# Libraries and headers come from the target's sysroot only; programs
# (generators, tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ARITH_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED ARITH_CROSS_EMULATOR)
  find_program(arith_cross_qemu NAMES qemu-${ARITH_CROSS_PROCESSOR}
                                      qemu-${ARITH_CROSS_PROCESSOR}-static)
  set(ARITH_CROSS_EMULATOR "")
  if(arith_cross_qemu)
    set(ARITH_CROSS_EMULATOR "${arith_cross_qemu}")
  endif()
endif()
# The programs are linked statically and need nothing from the sysroot; a
# program linked dynamically (the tests) finds the target's loader and
# libraries through qemu's -L.
if(ARITH_CROSS_EMULATOR MATCHES "qemu")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARITH_CROSS_EMULATOR} -L /usr/${ARITH_CROSS_TRIPLE})
elseif(ARITH_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARITH_CROSS_EMULATOR})
endif()
