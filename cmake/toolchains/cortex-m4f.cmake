# Cortex-M4F (single-precision FPU). Use: cmake -S . -B build-m4f --toolchain
# cmake/toolchains/cortex-m4f.cmake
set(ARM_CPU_FLAGS "-mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16")
include(${CMAKE_CURRENT_LIST_DIR}/../arm_none_eabi_toolchain.cmake)
set(DECLINATION_TARGET cortex-m4f)
