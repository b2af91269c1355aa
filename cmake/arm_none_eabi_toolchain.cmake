# What the Cortex-M toolchain files share: Debian's gcc-arm-none-eabi and
# newlib, for the CPU flags in ARM_CPU_FLAGS. The firmware runs in qemu-arm
# user mode with -cpu max (the same Thumb code; qemu 7.2 aborts with -cpu
# cortex-m4 and cortex-m0).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_FLAGS_INIT "${ARM_CPU_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${ARM_CPU_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${ARM_CPU_FLAGS}")
# The firmware starts itself (device/firmware/start_arm.c), needs no C++
# library, and talks to the simulator through semihosting; newlib's stubs
# stand in for the rest.
set(CMAKE_EXE_LINKER_FLAGS_INIT "${ARM_CPU_FLAGS} -nostartfiles --specs=nosys.specs -Wl,--gc-sections")
# Linked by the C driver: Debian ships no C++ library for arm-none-eabi, and
# the firmware needs none.
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_C_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

set(DECLINATION_RUNNER qemu)
set(DECLINATION_SIZE_TOOL arm-none-eabi-size)
