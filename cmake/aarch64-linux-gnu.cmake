# Cross build for arm64 (Linux phones) on a Debian machine with the arm64
# architecture added (dpkg --add-architecture arm64): crossbuild-essential-arm64
# compiles, the arm64 -dev packages are found in their multiarch directories,
# and Qt's tools (moc, rcc, lrelease) come from the machine's own Qt. Tests and
# test discovery run under qemu-user. scripts/test-arm64.sh uses it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The target's own libraries and headers only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt 6 builds its tools for the build machine and finds them there.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# qemu-user runs each test, and lists the tests for discovery. libc6:arm64
# puts the arm64 loader where arm64 programs look for it, and the loader looks
# in the multiarch directories by itself.
find_program(TORVEL_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(TORVEL_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TORVEL_QEMU_AARCH64}")
endif()
