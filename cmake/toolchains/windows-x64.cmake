# Cross-building for 64-bit Windows with Debian's mingw-w64, POSIX-thread
# compilers (std::thread needs them). The libraries built for Windows
# (scripts/build_windows.sh) live under RR_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $ENV{RR_WINDOWS_PREFIX} ${RR_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No MinGW runtime DLL to ship: its C++, GCC and thread libraries go inside.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# GCC 12 warns of an overlap in std::string's operator+ that cannot happen
# (GCC bug 105329), at -O2 and above; the same code is clean in Linux's GCC 12
# only by inlining luck.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
