# The Debian package, made by CPack from an install of this build
# (scripts/package): the program and its tools, the desktop entry and icon,
# and under /usr/share/doc/wxpennant the README, the licence, the copyright
# file and the changelog that Debian's policy asks for.
set(PENNANT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/wxpennant)
install(FILES README.md LICENSE DESTINATION ${PENNANT_DOC_DIR})
install(FILES docs/debian/copyright DESTINATION ${PENNANT_DOC_DIR})

# The changelog of a native package, compressed as policy says (no name
# or time stamp in the gzip header, so that builds are the same).
set(PENNANT_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog)
configure_file(docs/debian/changelog.in ${PENNANT_CHANGELOG} @ONLY)
execute_process(COMMAND gzip -9nf ${PENNANT_CHANGELOG})
install(FILES ${PENNANT_CHANGELOG}.gz DESTINATION ${PENNANT_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wxpennant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "wxPennant")
set(CPACK_PACKAGE_CONTACT "wxPennant developers <developers@wxpennant.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "oscilloscope for a Launchpad board's serial ADC stream")
# The lines after the summary; CPack indents them as the control file
# wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "wxPennant opens the serial port of a Launchpad microcontroller board at
9600 baud, starts the board, decodes the 10-bit ADC samples it streams and
sweeps the latest 1000 of them across a zoomable plot like a scope. On
request it records every sample into a raw 16-bit PCM file.
.
The package also holds pennant-board, a simulated board on a
pseudo-terminal that can play a recording, pennant-ports, which lists the
serial devices and maps them to the program's Comm ports, and
pennant-analyze, which reports a recording's levels, dominant frequency
and heart rate and draws it for a report.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
