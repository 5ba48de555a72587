# Cross build for arm64 (Linux phones) on a Debian machine with the arm64
# architecture added (dpkg --add-architecture arm64): crossbuild-essential-arm64
# compiles, the arm64 -dev packages are found in their multiarch directories,
# and Qt's tools (moc, rcc, lrelease) come from the machine's own Qt. Tests and
# test discovery run under qemu-user. scripts/test-arm64.sh uses it.
#
# With TORVEL_ARM64_SYSROOT (a directory holding the same arm64 packages
# unpacked with dpkg -x), the machine's packages stay as they are: clang and
# lld compile and link against that tree, and qemu finds the arm64 loader and
# libraries there (TORVEL_QEMU_AARCH64 may name a qemu-aarch64-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT TORVEL_ARM64_SYSROOT AND DEFINED ENV{TORVEL_ARM64_SYSROOT})
  set(TORVEL_ARM64_SYSROOT "$ENV{TORVEL_ARM64_SYSROOT}")
endif()
if(NOT TORVEL_QEMU_AARCH64 AND DEFINED ENV{TORVEL_QEMU_AARCH64})
  set(TORVEL_QEMU_AARCH64 "$ENV{TORVEL_QEMU_AARCH64}")
endif()
# try_compile runs this file again in a project of its own: it gets both.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TORVEL_ARM64_SYSROOT TORVEL_QEMU_AARCH64)

if(TORVEL_ARM64_SYSROOT)
  set(CMAKE_SYSROOT "${TORVEL_ARM64_SYSROOT}")
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
  set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
  set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
  set(CMAKE_FIND_ROOT_PATH "${TORVEL_ARM64_SYSROOT}")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TORVEL_ARM64_SYSROOT}")
  set(ENV{PKG_CONFIG_LIBDIR}
      "${TORVEL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${TORVEL_ARM64_SYSROOT}/usr/share/pkgconfig")
else()
  set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
  set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
  set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
endif()

# The target's own libraries and headers only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Qt 6 builds its tools for the build machine and finds them there.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# qemu-user runs each test, and lists the tests for discovery. libc6:arm64
# puts the arm64 loader where arm64 programs look for it, and the loader looks
# in the multiarch directories by itself.
if(NOT TORVEL_QEMU_AARCH64)
  find_program(TORVEL_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
endif()
if(TORVEL_QEMU_AARCH64 AND TORVEL_ARM64_SYSROOT)
  # Qt places its plugins beside the libQt6Core it was loaded from, which
  # qemu's -L hides: it is told where they are.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${TORVEL_QEMU_AARCH64};-L;${TORVEL_ARM64_SYSROOT};-E;QT_PLUGIN_PATH=${TORVEL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/qt6/plugins")
elseif(TORVEL_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TORVEL_QEMU_AARCH64}")
endif()
