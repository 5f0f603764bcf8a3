# The files a Debian package carries beside the programs: the copyright in
# Debian's machine-readable form, the changelog and the manual pages, the
# latter two compressed as Debian wants them; and the package's own fields.

set(BBSVIEW_MAINTAINER "bbsview maintainers <maintainers@bbsview.org>"
    CACHE STRING "The package's maintainer: a name and a mail address")

set(pkg_dir ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${pkg_dir})

# copyright: the LICENSE text as the Expat licence paragraph, each line
# indented by one blank and an empty line written as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(license_body "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND license_body " .\n")
  else()
    string(APPEND license_body " ${line}\n")
  endif()
endforeach()
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright")
string(REGEX REPLACE "^Copyright \\([cC]\\) *" "" copyright_holder "${copyright_line}")
file(WRITE ${pkg_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: bbsview

Files: *
Copyright: ${copyright_holder}
License: Expat
${license_body}")

# changelog.gz: the date from SOURCE_DATE_EPOCH when it is set, so that a
# rebuild gives the same bytes.
string(TIMESTAMP BBSVIEW_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/doc/changelog.in ${pkg_dir}/changelog @ONLY)

# Manual pages: bbsview.1 takes its date and version from the build.
string(TIMESTAMP BBSVIEW_MAN_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/doc/bbsview.1.in ${pkg_dir}/bbsview.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/doc/bbsview-dbfdump.1.in ${pkg_dir}/bbsview-dbfdump.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/doc/bbsview-mkissue.1.in ${pkg_dir}/bbsview-mkissue.1 @ONLY)

# gzip -n leaves out the name and time, so that the bytes depend on the text
# only.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(gz_outputs)
foreach(f bbsview.1 bbsview-dbfdump.1 bbsview-mkissue.1 changelog)
  add_custom_command(
    OUTPUT ${pkg_dir}/${f}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${pkg_dir}/${f}
    DEPENDS ${pkg_dir}/${f}
    VERBATIM)
  list(APPEND gz_outputs ${pkg_dir}/${f}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${gz_outputs})

install(FILES ${pkg_dir}/bbsview.1.gz ${pkg_dir}/bbsview-dbfdump.1.gz
              ${pkg_dir}/bbsview-mkissue.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pkg_dir}/copyright ${pkg_dir}/changelog.gz LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where bash-completion looks for a command's completion under the prefix
# (Debian's completionsdir, /usr/share/bash-completion/completions, for /usr).
# It loads a command's file by the command's name: the one script serves the
# tools under theirs.
foreach(command bbsview bbsview-dbfdump bbsview-mkissue)
  install(FILES completion/bbsview RENAME ${command}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()

# cpack -G DEB: a package for Debian 12.
set(CPACK_PACKAGE_NAME bbsview)
set(CPACK_PACKAGE_VENDOR "bbsview")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text-mode browser for a monthly list of dial-up bulletin boards")
# Lines of at most 80 characters: CPack indents each one for the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "bbsview browses an issue of a verified list of dial-up bulletin-board\n\
systems (dBASE III tables, blurbs and special lists) on the text screen,\n\
with keyboard and mouse, and searches it by keyword or by the boards'\n\
software, modems, networks, mail doors and features.\n\
.\n\
It writes the list as plain text, ANSI, CSV and mail-reader name lists, as\n\
dialling directories through export modules, and, for scripts, as UTF-8\n\
TSV, JSON and JSON lines, from the screen or from the command line.\n\
.\n\
A sample issue and two dialling-directory export modules come with it.")
set(CPACK_PACKAGE_CONTACT "${BBSVIEW_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BBSVIEW_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps names the packages of the libraries the programs link
# (ncurses, unicorn, the C++ runtime); without it, Debian 12's names are given.
find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_EXECUTABLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12), libncursesw6 (>= 6), libtinfo6 (>= 6), libunicorn2")
endif()
include(CPack)
