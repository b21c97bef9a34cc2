# What `cmake --install` installs. Each build installs the layout of one
# package: a Windows or an MS-DOS build that of its zip, a build with MECFORGE_DEBIAN that
# of the .deb (which CPack then makes), any other build that of the Linux
# tarball and of a plain install. tools/package.sh makes the packages of a
# release. The manual pages' footers carry the project's version.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

option(MECFORGE_DEBIAN "Install and package the Debian way (for the .deb)" OFF)
set(MECFORGE_MAINTAINER "The mecforge developers <mecforge@example.org>"
  CACHE STRING "Maintainer named in the Debian package")

# Every command-line tool of the project, each with its manual page <tool>.1
# at the top of the source tree.
set(MECFORGE_TOOLS mecforge mecinfo)

# The players' guide, which every package carries as its README; the
# developers' README.md stays in the source tree.
set(MECFORGE_GUIDE ${PROJECT_SOURCE_DIR}/docs/guide.md)

set(mecforge_generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${mecforge_generated})

# Writes the text file IN as OUT with CR LF line ends, for Windows readers.
function(mecforge_crlf_copy IN OUT)
  file(READ ${IN} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${OUT} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${IN})
endfunction()

# gzip -9n: the compressed file holds neither a name nor a time, so it is the
# same in every build.
function(mecforge_gzip IN OUT)
  execute_process(COMMAND gzip -9nc ${IN} OUTPUT_FILE ${OUT}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${IN}")
  endif()
endfunction()

if(MECFORGE_PLATFORM STREQUAL dos)
  # The DOS zip: MECFORGE.COM and the two texts, all of them 8.3 names.
  install(TARGETS mecforge RUNTIME DESTINATION .)
  mecforge_crlf_copy(${MECFORGE_GUIDE} ${mecforge_generated}/README.TXT)
  mecforge_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${mecforge_generated}/LICENSE.TXT)
  install(FILES ${mecforge_generated}/README.TXT ${mecforge_generated}/LICENSE.TXT
    DESTINATION .)
elseif(WIN32)
  # The zip: the executables and the two texts side by side in one folder.
  install(TARGETS ${MECFORGE_TOOLS} RUNTIME DESTINATION .)
  mecforge_crlf_copy(${MECFORGE_GUIDE} ${mecforge_generated}/README.txt)
  mecforge_crlf_copy(${PROJECT_SOURCE_DIR}/LICENSE ${mecforge_generated}/LICENSE.txt)
  install(FILES ${mecforge_generated}/README.txt ${mecforge_generated}/LICENSE.txt
    DESTINATION .)
else()
  install(TARGETS ${MECFORGE_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The manual pages, compressed, with the project's version in the footer
  # (the .TH line's fourth field).
  foreach(tool IN LISTS MECFORGE_TOOLS)
    set(page ${PROJECT_SOURCE_DIR}/${tool}.1)
    file(READ ${page} text)
    string(REGEX REPLACE "(\\.TH [^ ]+ [^ ]+ \"[^\"]*\" )\"[^\"]*\""
      "\\1\"mecforge ${PROJECT_VERSION}\"" text "${text}")
    file(WRITE ${mecforge_generated}/${tool}.1 "${text}")
    mecforge_gzip(${mecforge_generated}/${tool}.1 ${mecforge_generated}/${tool}.1.gz)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
    install(FILES ${mecforge_generated}/${tool}.1.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()

  install(FILES ${MECFORGE_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MECFORGE_GUIDE})
  if(MECFORGE_DEBIAN)
    include(${CMAKE_CURRENT_LIST_DIR}/debian/debian.cmake)
  else()
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()
