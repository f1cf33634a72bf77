# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu compiler.
# The target's libraries come from a sysroot of unpacked arm64 Debian packages
# (scripts/cross-arm64 makes one in build/arm64-sysroot); NL_ARM64_SYSROOT
# points elsewhere. Built programs run through qemu-aarch64 with the sysroot as
# their root, so CTest and test discovery work as on the host.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT NL_ARM64_SYSROOT)
  set(NL_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot")
endif()
get_filename_component(NL_ARM64_SYSROOT "${NL_ARM64_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${NL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "No arm64 sysroot at ${NL_ARM64_SYSROOT}: run scripts/cross-arm64 "
                      "or set NL_ARM64_SYSROOT to a folder of unpacked arm64 packages.")
endif()
# Try-compile projects get their own copy of this file and need the value too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NL_ARM64_SYSROOT)

# The C and C++ runtime headers and start files are the cross compiler's own
# (the same glibc and libstdc++ releases as the sysroot's); everything else,
# headers, libraries and CMake or pkg-config files, comes from the sysroot.
set(CMAKE_SYSROOT "${NL_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${NL_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${NL_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${NL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${NL_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Shared libraries needed only by other shared libraries are found in the sysroot.
set(_nl_rpath_link
    "-Wl,-rpath-link,${NL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu:${NL_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_nl_rpath_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_nl_rpath_link}")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${NL_ARM64_SYSROOT}")
