# Cross-building for 64-bit Windows with Debian's mingw-w64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The posix-threads variant: std::thread and std::mutex work with it.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# A toolkit cross-built outside the system root (scripts/build-wx-windows
# installs one): its headers and libraries are searched as well.
if(wxWidgets_CONFIG_EXECUTABLE)
  get_filename_component(_pennant_wx_prefix "${wxWidgets_CONFIG_EXECUTABLE}" DIRECTORY)
  get_filename_component(_pennant_wx_prefix "${_pennant_wx_prefix}" DIRECTORY)
  list(APPEND CMAKE_FIND_ROOT_PATH "${_pennant_wx_prefix}")
endif()
# The analysis libraries cross-built outside the system root
# (scripts/build-analysis-windows): pkg-config reads theirs and the
# toolchain's own, never the build machine's.
if(PENNANT_WINDOWS_LIBS)
  set(ENV{PKG_CONFIG_LIBDIR} "${PENNANT_WINDOWS_LIBS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
endif()
