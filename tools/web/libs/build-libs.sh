#!/usr/bin/env bash
# Builds the libraries the web build links (pixman, FreeType, Cairo) for WebAssembly with Debian's
# emscripten, from Debian's own source packages, once: each into a folder of the cache named by its
# Debian version and a digest of how it is built (this script, its options and its patches), so a
# build is reused while neither changes. README.md beside this file says why each option and patch.
# Usage: build-libs.sh CACHE_FOLDER     prints the folder that holds every library's prefix
set -euo pipefail
shopt -s nullglob inherit_errexit
here=$(cd "$(dirname "$0")" && pwd)
cache=$1
mkdir -p "$cache"
jobs=${VANTOREL_WEB_JOBS:-6}

apt_folder=$cache/apt
"$here/private-apt.sh" "$apt_folder" >&2
export APT_CONFIG=$apt_folder/apt.conf

source_version() { apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -1; }

# The recipe's digest: this script, the options and the library's patches.
recipe_digest() {
  cat "$here/build-libs.sh" "$here/options/$1.sh" "$here"/patches/"$1"-*.patch | sha256sum | cut -c1-12
}

# Fetches the source package into $2 and unpacks it into $2/src. apt checks the signed lists and
# each file's checksum. A Debian diff that cannot be fetched (format 1.0 packages, whose diff only
# packs the debian/ folder) leaves the upstream tarball, whose checksum apt has checked: it is used.
fetch_source() {
  local package=$1 version=$2 work=$3
  rm -rf "$work" && mkdir -p "$work" && cd "$work"
  if apt-get source -qq --download-only "$package=$version" >&2; then
    dpkg-source --no-check -x ./*.dsc src >&2
  else
    local orig
    orig=$(ls ./*.orig.tar.* | head -1)
    [ -n "$orig" ] || { echo "web libs: cannot fetch the source of $package" >&2; exit 1; }
    apt-cache showsrc "$package" |
      awk -v version="$version" '/^Version:/ { mine = $2 == version } /^Checksums-Sha256:/ { on = mine; next }
                                /^[^ ]/ { on = 0 } on { print $1 "  " $3 }' |
      grep " $(basename "$orig")\$" | sha256sum -c --quiet - >&2
    mkdir src && tar -xf "$orig" -C src --strip-components=1
  fi
}

# build_library NAME SOURCE_PACKAGE DEPENDENCY_PREFIXES...: prints the library's prefix.
build_library() {
  local name=$1 package=$2
  shift 2
  local version digest prefix
  version=$(source_version "$package")
  digest=$(recipe_digest "$name")
  prefix=$cache/$name-${version//:/_}-$digest
  if [ ! -e "$prefix/.built" ]; then
    echo "web libs: building $name $version" >&2
    local work=$cache/work/$name
    fetch_source "$package" "$version" "$work"
    cd "$work/src"
    # As Debian's own builds do (dh_update_autotools_config): configure scripts older than the
    # emscripten target learn it from the system's config.sub and config.guess.
    find . -name config.sub -exec cp /usr/share/misc/config.sub {} \;
    find . -name config.guess -exec cp /usr/share/misc/config.guess {} \;
    for patch in "$here"/patches/"$name"-*.patch; do
      patch -p1 --quiet < "$patch"
    done
    # Debian's patches touch configure.ac and Makefile.am (for its own packaging: maintainer mode,
    # exported symbols), and its builds regenerate the build system with autoreconf. The generated
    # files shipped in the tarball serve a static library as they are: they are dated alike, so
    # make does not ask for automake.
    local stamp
    stamp=$(date +%s)
    find . \( -name aclocal.m4 -o -name configure -o -name config.h.in -o -name Makefile.in \) -print0 |
      xargs -0 touch -d "@$stamp"
    local pc_path="" dep
    for dep in "$@"; do pc_path=$pc_path${pc_path:+:}$dep/lib/pkgconfig; done
    rm -rf "$prefix"
    (
      export EM_PKG_CONFIG_PATH=$pc_path
      export CFLAGS="-O2 -msimd128"
      export CPPFLAGS="" LDFLAGS=""
      for dep in "$@"; do CPPFLAGS="$CPPFLAGS -I$dep/include"; LDFLAGS="$LDFLAGS -L$dep/lib"; done
      # shellcheck source=/dev/null
      . "$here/options/$name.sh"
      emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
        --disable-shared --enable-static "${options[@]}" > "$work/configure.log" 2>&1 ||
        { tail -40 "$work/configure.log" >&2; exit 1; }
      # Each step: make's arguments (the folder and target the library's options name).
      local step
      for step in "${make_steps[@]:-install}"; do
        # shellcheck disable=SC2086
        emmake make -j"$jobs" $step >> "$work/make.log" 2>&1 || { tail -40 "$work/make.log" >&2; exit 1; }
      done
    )
    touch "$prefix/.built"
    rm -rf "$work"
    # Builds of other versions or recipes are not used again.
    find "$cache" -maxdepth 1 -name "$name-*" ! -path "$prefix" -exec rm -rf {} +
  fi
  echo "$prefix"
}

# pixman and FreeType need nothing of each other: their configure scripts, most of the time, run
# side by side.
build_library pixman pixman > "$cache/.pixman-prefix" &
pixman_job=$!
build_library freetype freetype > "$cache/.freetype-prefix" &
freetype_job=$!
wait "$pixman_job"
wait "$freetype_job"
pixman=$(cat "$cache/.pixman-prefix")
freetype=$(cat "$cache/.freetype-prefix")
cairo=$(build_library cairo cairo "$pixman" "$freetype")
printf '%s\n' "$pixman" "$freetype" "$cairo"
