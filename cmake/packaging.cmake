# What `cmake --install` and the Debian package (cpack -G DEB) put on a system, besides the
# two programs: manual pages, shell completions for tovtool, the copyright file and the
# changelog. Debian wants manual pages and changelogs compressed without a time stamp.

# The compilers' version notes (.comment) are no part of a program: Debian's strip takes
# them out, and lintian asks for that. The installed programs lose them here, so that both
# `cmake --install` and the package (which strips the symbols after this) are without.
if(CMAKE_OBJCOPY)
  install(CODE "
    foreach(program tovinstl tovtool)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"objcopy could not take .comment out of \${program}\")
      endif()
    endforeach()")
endif()

set(generated ${PROJECT_BINARY_DIR}/share)
file(MAKE_DIRECTORY ${generated})

function(tov_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
endfunction()

set(manpages)
foreach(page tovinstl.1 tovtool.1)
  tov_gzip(${PROJECT_SOURCE_DIR}/man/${page} ${generated}/${page}.gz)
  list(APPEND manpages ${generated}/${page}.gz)
endforeach()
tov_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${generated}/changelog.gz)

# The completion scripts come from tovtool itself, so they always know its commands.
set(completions)
foreach(shell bash zsh fish)
  add_custom_command(OUTPUT ${generated}/tovtool.${shell}
    COMMAND tovtool completion ${shell} -o ${generated}/tovtool.${shell}
    DEPENDS tovtool
    COMMENT "Completion script for ${shell}")
  list(APPEND completions ${generated}/tovtool.${shell})
endforeach()

add_custom_target(tovshare ALL DEPENDS ${manpages} ${generated}/changelog.gz ${completions})

install(FILES ${manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/tovtool.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tovtool)
install(FILES ${generated}/tovtool.zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        RENAME _tovtool)
install(FILES ${generated}/tovtool.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES packaging/copyright ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovinstl)

set(TOV_MAINTAINER "tovinstl developers <tovinstl@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME "tovinstl")
set(CPACK_PACKAGE_VENDOR "tovinstl developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installer and configurator for TOV in a text terminal")
set(CPACK_PACKAGE_DESCRIPTION "tovinstl is the full-screen 80x25 installer and configurator of the
image-processing application TOV, rebuilt for today's terminals. It edits the
configuration block inside TOV.EXE and installs display, printer and scanner
drivers from their catalogs into TOV.RES, byte for byte as the original
installer did.

tovtool does the same from the command line for scripts, lists and checks
resource files, builds translations of the installer's texts from gettext
catalogs, and makes a demo installation to try the installer on.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
