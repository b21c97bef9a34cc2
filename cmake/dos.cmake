# The MS-DOS build (cmake/dos-toolchain.cmake): MECFORGE.COM, a .COM of at
# most 32 KB, from the same targets as the other builds, with the project's
# own C library in place of the system's; and, when asked for by name, the
# DOS programs that the DOS tests run (LIBCHECK.COM, NOWRITE.COM,
# SCREEN.COM, from tests/dos/).
set(MECFORGE_DOS_DIR ${PROJECT_SOURCE_DIR}/src/platform/dos)
enable_language(ASM)

# A flat binary loaded at 100h; the sections that nothing calls are dropped.
# The linker script checks the image's size and room.
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_LINKER> --oformat=binary --gc-sections <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
# Small code whatever the build type: -Oz comes after the build type's flags.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Oz>)

add_library(dos_libc OBJECT
  ${MECFORGE_DOS_DIR}/libc/start.S
  ${MECFORGE_DOS_DIR}/libc/crt.cpp
  ${MECFORGE_DOS_DIR}/libc/dos_calls.cpp
  ${MECFORGE_DOS_DIR}/libc/format.cpp
  ${MECFORGE_DOS_DIR}/libc/stdio.cpp
  ${MECFORGE_DOS_DIR}/libc/string.cpp)
target_include_directories(dos_libc PUBLIC ${MECFORGE_DOS_DIR})
target_compile_options(dos_libc PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:${MECFORGE_WARNINGS} ${MECFORGE_PLAIN_CODE}>)

# dos_com TARGET NAME: TARGET is written as NAME.COM, linked with the library.
function(dos_com target name)
  target_link_libraries(${target} PRIVATE dos_libc)
  target_link_options(${target} PRIVATE -T ${MECFORGE_DOS_DIR}/libc/com.ld)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX .COM
    LINK_DEPENDS ${MECFORGE_DOS_DIR}/libc/com.ld)
endfunction()

dos_com(mecforge MECFORGE)

foreach(check libcheck nowrite screen)
  string(TOUPPER ${check} name)
  add_executable(dos_${check} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/dos/${check}.cpp)
  target_compile_options(dos_${check} PRIVATE ${MECFORGE_WARNINGS} ${MECFORGE_PLAIN_CODE})
  dos_com(dos_${check} ${name})
endforeach()
