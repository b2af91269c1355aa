# Cortex-M0 (no FPU). Use: cmake -S . -B build-m0 --toolchain
# cmake/toolchains/cortex-m0.cmake
set(ARM_CPU_FLAGS "-mcpu=cortex-m0 -mthumb")
include(${CMAKE_CURRENT_LIST_DIR}/../arm_none_eabi_toolchain.cmake)
set(DECLINATION_TARGET cortex-m0)
