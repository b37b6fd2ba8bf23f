# Cairo: the image surface and FreeType fonts only (no fontconfig: the one font is found by its
# file). Every other surface and backend is off, and so are PNG (the game writes no pictures in the
# browser), the PostScript, PDF and SVG surfaces (and with them zlib), threads, tracing, the
# script interpreter and the test surfaces.
options=(
  --enable-ft=yes --enable-fc=no --enable-png=no
  --enable-xlib=no --enable-xlib-xrender=no --enable-xcb=no --enable-xlib-xcb=no --enable-xcb-shm=no
  --enable-qt=no --enable-quartz=no --enable-quartz-font=no --enable-quartz-image=no
  --enable-win32=no --enable-win32-font=no --enable-os2=no --enable-beos=no --enable-drm=no
  --enable-gallium=no --enable-gl=no --enable-glesv2=no --enable-glesv3=no --enable-cogl=no
  --enable-directfb=no --enable-vg=no --enable-egl=no --enable-glx=no --enable-wgl=no
  --enable-script=no --enable-ps=no --enable-pdf=no --enable-svg=no --enable-tee=no --enable-xml=no
  --enable-test-surfaces=no --enable-pthread=no --enable-gobject=no --enable-trace=no
  --enable-interpreter=no --enable-symbol-lookup=no --enable-full-testing=no --disable-valgrind
)
# Only the library (its headers and pkg-config files come with it): no tests, utilities or docs.
make_steps=("-C src install")
# configure looks for the float word order in the object file's bytes, which a WebAssembly object
# does not hold as it expects; WebAssembly is little-endian throughout.
export ax_cv_c_float_words_bigendian=no
# Without threads there is no mutex to find: Cairo is asked to do without, and is called from the
# game's one thread only.
export CPPFLAGS="$CPPFLAGS -DCAIRO_NO_MUTEX=1"
