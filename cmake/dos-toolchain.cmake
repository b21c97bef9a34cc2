# Cross build of MECFORGE.COM, the MS-DOS program, with clang's 16-bit code
# (-m16: 32-bit instructions in a real-mode segment) and ld.lld (packages
# clang-14 and lld-14). The C library is the project's own, in
# src/platform/dos/libc/, and cmake/dos.cmake links the .COM from it.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(MECFORGE_DOS ON)

set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_ASM_COMPILER clang-14)
set(CMAKE_LINKER ld.lld-14)

# Hosted, so that main is the program's main, but with no built-in knowledge
# of the C library: none of its calls is turned into another. Only the
# library's own headers are seen. Small code, each function and datum in a
# section of its own, so that the link keeps only what is called.
set(mecforge_dos_libc ${CMAKE_CURRENT_LIST_DIR}/../src/platform/dos/libc)
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -fno-builtin -fno-pic -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics \
-nostdinc -nostdinc++ -isystem \"${mecforge_dos_libc}/include\" \
-Oz -ffunction-sections -fdata-sections")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")

# No program links without the library's start code: the compiler's checks
# build a static library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The tests run on the host, against the .COM in DOSBox (cmake/dos-test.sh).
set(BUILD_TESTING OFF CACHE BOOL "Build the tests")
