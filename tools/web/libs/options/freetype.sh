# FreeType: only the font file itself (TrueType outlines of DejaVu Sans); no compressed fonts, no
# PNG glyphs, no HarfBuzz, no Brotli. Its configure asks for pthreads for its debug log and would add
# -pthread, whose shared memory the rest of the build does not have: an empty flag is given instead.
options=(
  --without-zlib --without-bzip2 --without-png --without-harfbuzz --without-brotli
)
export PTHREAD_CFLAGS=" " PTHREAD_LIBS=" "
