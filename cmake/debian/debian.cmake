# The .deb: the tools dynamically linked against Debian's C library, and in
# /usr/share/doc/mecforge the machine-readable copyright and a Debian
# changelog made from CHANGELOG.md's entry for this version. Included by
# cmake/packaging.cmake.
set(debian ${CMAKE_CURRENT_LIST_DIR})

# copyright: the licence text with each line indented, "." for a blank line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE text)
string(FIND "${text}" "Permission is hereby" start)
string(SUBSTRING "${text}" ${start} -1 text)
string(STRIP "${text}" text)
string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
string(REGEX REPLACE "\n" "\n " MECFORGE_LICENSE_TEXT " ${text}")
configure_file(${debian}/copyright.in ${mecforge_generated}/copyright @ONLY)

# changelog: the bullets of this version's entry in CHANGELOG.md, dated by
# SOURCE_DATE_EPOCH (the commit's time) when it is set.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md lines)
set(MECFORGE_CHANGES "")
set(in_entry OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(line MATCHES "^## \\[${PROJECT_VERSION}\\]")
      set(in_entry ON)
    else()
      set(in_entry OFF)
    endif()
  elseif(in_entry AND line MATCHES "^- ")
    string(REGEX REPLACE "^- " "  * " line "${line}")
    string(APPEND MECFORGE_CHANGES "${line}\n")
  elseif(in_entry AND line MATCHES "^  [^ ]")
    string(APPEND MECFORGE_CHANGES "  ${line}\n")
  endif()
endforeach()
if(MECFORGE_CHANGES STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no entry for ${PROJECT_VERSION}")
endif()
string(STRIP "${MECFORGE_CHANGES}" MECFORGE_CHANGES)
set(MECFORGE_CHANGES "  ${MECFORGE_CHANGES}")
string(TIMESTAMP MECFORGE_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${debian}/changelog.in ${mecforge_generated}/changelog @ONLY)
mecforge_gzip(${mecforge_generated}/changelog ${mecforge_generated}/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE)

install(FILES ${mecforge_generated}/copyright ${mecforge_generated}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

execute_process(COMMAND dpkg --print-architecture
  OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME ${PROJECT_NAME}_${PROJECT_VERSION}_${deb_arch}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MECFORGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The mecforge developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert HMP mech designs into .mec files")
set(CPACK_PACKAGE_DESCRIPTION
  "mecforge converts a mech design of a tabletop wargame from the HMP design
format into the compact binary .mec format, printing a line for each weapon
record of the design. mecinfo shows what a .mec file or an HMP design holds,
and what a conversion leaves out.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# CPack sorts the entries of the .deb and dates them, and the archive
# members, by SOURCE_DATE_EPOCH when it is set.
include(CPack)
