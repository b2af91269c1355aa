# ATmega2560 with Debian's gcc-avr and avr-libc; the firmware runs in simavr
# (device/host/simavr_harness.c). Use: cmake -S . -B build-avr --toolchain
# cmake/toolchains/avr-atmega2560.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR avr)
set(CMAKE_C_COMPILER avr-gcc)
set(CMAKE_CXX_COMPILER avr-g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_FLAGS_INIT "-mmcu=atmega2560")
set(CMAKE_CXX_FLAGS_INIT "-mmcu=atmega2560")
set(CMAKE_ASM_FLAGS_INIT "-mmcu=atmega2560")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mmcu=atmega2560 -Wl,--gc-sections")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

set(DECLINATION_TARGET atmega2560)
set(DECLINATION_RUNNER simavr)
set(DECLINATION_SIZE_TOOL avr-size)
