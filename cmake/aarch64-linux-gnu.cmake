# Cross-build for 64-bit Arm Linux with the GNU cross toolchain
# (aarch64-linux-gnu-g++ and its sysroot). The programs are run under the
# user-mode emulator, which CMake also records as the way to run them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ARITH_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER ${ARITH_CROSS_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${ARITH_CROSS_TRIPLE}-gcc)

# Libraries and headers come from the target's sysroot only; programs
# (generators, tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ARITH_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs are linked statically, so the emulator needs no sysroot to
# find a loader or shared libraries.
find_program(ARITH_AARCH64_EMULATOR NAMES qemu-aarch64 qemu-aarch64-static)
if(ARITH_AARCH64_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARITH_AARCH64_EMULATOR})
endif()
