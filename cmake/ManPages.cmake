# Manual pages, section 1, compressed as Debian's policy asks. A tool's
# page is made by help2man from the tool's own --help, so that the two
# cannot say different things.
find_program(PENNANT_HELP2MAN help2man REQUIRED)
find_program(PENNANT_GZIP gzip REQUIRED)

# Compresses the page that the build makes and installs it.
function(pennant_install_manual_page name page)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${PENNANT_GZIP} -9nkf ${page}
    DEPENDS ${page}
    COMMENT "Manual page ${name}"
    VERBATIM)
  add_custom_target(${name}-manual-page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The page of a built tool, with the one-line summary of what it is, beside
# the program.
function(pennant_tool_manual_page target summary)
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(page ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target}.1)
  else()
    set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  endif()
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${PENNANT_HELP2MAN} --no-info --version-string=${PROJECT_VERSION} --name=${summary}
            --output=${page} $<TARGET_FILE:${target}>
    DEPENDS ${target}
    VERBATIM)
  pennant_install_manual_page(${target} ${page})
endfunction()

# A page written by hand, for a program without a --help of its own; its
# source names the version as @PROJECT_VERSION@.
function(pennant_written_manual_page source)
  get_filename_component(name ${source} NAME_WLE)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${source} ${page} @ONLY)
  pennant_install_manual_page(${name} ${page})
endfunction()
