# pixman: plain C. Its x86, ARM, MIPS and PowerPC assembly and intrinsics have no WebAssembly form;
# the test programs' GTK and libpng, OpenMP and the timers are not needed.
options=(
  --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx
  --disable-arm-simd --disable-arm-neon --disable-arm-a64-neon --disable-arm-iwmmxt --disable-mips-dspr2
  --disable-gcc-inline-asm --disable-timers --disable-gtk --disable-libpng
)
# Only the library and its pkg-config file: the demos and tests are not needed.
make_steps=("-C pixman install" install-pkgconfigDATA)
