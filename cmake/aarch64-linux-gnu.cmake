# Cross build for 64-bit ARM phones' processors with Debian's cross toolchain
# (crossbuild-essential-arm64) against the :arm64 libraries installed beside the native ones.
# Binaries run under qemu-aarch64, which CTest puts in front of every test program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps the ARM libraries under /usr/lib/aarch64-linux-gnu and shares /usr/include,
# so search the normal prefixes but only the ARM library folder.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The ARM loader and libraries come from multiarch (/lib/ld-linux-aarch64.so.1), not from the
# cross toolchain's own folder: mixing the two C libraries hangs threads at exit.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
