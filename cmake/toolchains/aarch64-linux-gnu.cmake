# Cross-building for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers
# against Debian's own :arm64 libraries (multiarch: /usr/lib/aarch64-linux-gnu
# beside the machine's own). Programs the build runs, and the tests, run
# under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The :arm64 libraries bring Debian's arm64 C library with its own loader
# (/lib/ld-linux-aarch64.so.1), which qemu finds by itself. Not the cross
# compiler's copy under /usr/aarch64-linux-gnu (qemu -L): a loader from there
# with the newer C library loaded beside it hangs in the first new thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# pkg-config reads only the :arm64 packages' files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# Headers are shared with the machine's own; libraries and CMake package files
# come from the :arm64 folders only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
