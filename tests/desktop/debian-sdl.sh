#!/usr/bin/env bash
# Builds the SDL 2 of a newer Debian release (13, trixie) from its source package, with the
# configure options Debian's own build passes, for the desktop tests to run the game on besides
# the system's SDL. The source comes through a private apt configuration made from this machine's
# own apt sources (the same mirrors, that release's suite, source packages only; the system's
# sources stay as they are), whose signatures apt checks against the Debian archive keyring. The
# library is kept in ${XDG_CACHE_HOME:-$HOME/.cache}/vantorel-sdl/<version> and reused for as long
# as the release's source package keeps that version.
# Usage: debian-sdl.sh LINK   makes LINK a symbolic link to the folder that holds the libSDL2 built
set -euo pipefail

link=${1:?usage: debian-sdl.sh LINK}
suite=trixie
package=libsdl2
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vantorel-sdl
started=$(date +%s)

for tool in apt-get apt-cache dpkg-source dpkg-buildflags flock make; do
  command -v "$tool" >/dev/null || { echo "debian-sdl: $tool is not installed (scripts/install-deps.sh test)"; exit 1; }
done
[ -r "$keyring" ] || { echo "debian-sdl: no Debian archive keyring at $keyring"; exit 1; }

mkdir -p "$cache"
# Test runs side by side build it once: the others wait here, then reuse it.
exec 9>"$cache/lock"
flock -w 3600 9 || { echo "debian-sdl: $cache is still locked after an hour"; exit 1; }

# The mirrors of Debian's main archive in this machine's own sources: entries of the system's own
# release (not its security archive, nor other vendors' repositories), in either format.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "debian-sdl: /etc/os-release names no release"; exit 1; }
mirrors() {
  local files=()
  shopt -s nullglob
  files=(/etc/apt/sources.list.d/*.sources)
  [ ${#files[@]} -eq 0 ] || awk -v release="$codename" '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " release " ") && enabled != "no") print uris
      types = suites = uris = enabled = ""
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    tolower($1) == "types:" { $1 = ""; types = $0 }
    tolower($1) == "suites:" { $1 = ""; suites = $0 }
    tolower($1) == "uris:" { $1 = ""; uris = $0 }
    tolower($1) == "enabled:" { enabled = tolower($2) }
    END { flush() }' "${files[@]}"
  files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  for file in "${files[@]}"; do
    [ -r "$file" ] || continue
    # deb [options] URI SUITE COMPONENTS...
    sed -e 's/\[[^]]*\]//' "$file" | awk -v release="$codename" '$1 == "deb" && $3 == release {print $2}'
  done
}
uris=$(mirrors | tr ' ' '\n' | grep -v '^$' | awk '!seen[$0]++' | tr '\n' ' ')
[ -n "$uris" ] || { echo "debian-sdl: no mirror of Debian's $codename archive in /etc/apt"; exit 1; }

apt_dir=$cache/apt
mkdir -p "$apt_dir"/sources.list.d "$apt_dir"/preferences.d "$apt_dir"/lists/partial "$apt_dir"/cache
cat >"$apt_dir/sources.list.d/$suite.sources" <<EOF
Types: deb-src
URIs: $uris
Suites: $suite
Components: main
Signed-By: $keyring
EOF
# Downloads run as the user who runs the tests and owns the cache: apt's own download user may not
# reach a home folder.
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "$apt_dir/preferences.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "$(id -un)";
Acquire::Languages "none";
EOF
export APT_CONFIG=$apt_dir/apt.conf

# apt keeps the lists it had where the mirror does not answer.
apt-get -qq update || true
version=$(apt-cache showsrc --only-source "$package" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1) \
  || version=""
if [ -z "$version" ]; then
  # No word from the mirror: the last build stands, if there is one.
  version=$(find "$cache" -mindepth 2 -maxdepth 2 -name built -printf '%h\n' 2>/dev/null | xargs -r -n1 basename | sort -V | tail -1)
  [ -n "$version" ] || { echo "debian-sdl: the mirror did not answer, and nothing is built yet"; exit 1; }
  echo "debian-sdl: the mirror did not answer; using the SDL built before ($version)"
fi
built=$cache/$version

if [ -e "$built/built" ]; then
  echo "debian-sdl: $package $version, built before, in $built/lib"
else
  rm -rf "$cache"/build.*  # what a build that was stopped left
  scratch=$(mktemp -d "$cache/build.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  cd "$scratch"
  apt-get -qq source "$package=$version" >source.log 2>&1 || { cat source.log; exit 1; }
  source_dir=$(find . -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -1)
  [ -n "$source_dir" ] || { echo "debian-sdl: apt-get source unpacked nothing"; cat source.log; exit 1; }
  # The options Debian's build passes to configure, read from its own rules for this machine, as
  # shell words (one of them holds a quoted space).
  flags=$(cd "$source_dir" && make -s -f debian/rules -f - print-confflags 2>/dev/null <<'EOF'
print-confflags:
	@printf '%s\n' '$(confflags)'
EOF
  )
  eval "set -- $flags"
  [ $# -gt 0 ] || { echo "debian-sdl: no configure options in debian/rules"; exit 1; }
  mkdir build
  cd build
  eval "$(dpkg-buildflags --export=sh)"
  # The shared library only: the static one adds nothing the tests run.
  "../$source_dir/configure" --prefix=/usr --disable-static "$@" >configure.log 2>&1 \
    || { tail -40 configure.log; exit 1; }
  # What the game meets on a player's desktop must be there; configure leaves out what it cannot
  # build, quietly.
  for feature in SDL_VIDEO_DRIVER_X11 SDL_VIDEO_DRIVER_WAYLAND HAVE_LIBDECOR_H SDL_VIDEO_VULKAN \
                 SDL_AUDIO_DRIVER_PULSEAUDIO SDL_AUDIO_DRIVER_PIPEWIRE SDL_USE_IME HAVE_DBUS_DBUS_H; do
    grep -Eq "^#define $feature 1" include/SDL_config.h \
      || { echo "debian-sdl: configure left out $feature: a build dependency is missing (scripts/install-deps.sh test)"; exit 1; }
  done
  jobs=$(nproc)
  [ "$jobs" -le 6 ] || jobs=6
  make -j"$jobs" >make.log 2>&1 || { tail -40 make.log; exit 1; }
  mkdir -p "$scratch/out/lib"
  cp -P build/.libs/libSDL2-2.0.so.0* "$scratch/out/lib/"
  echo "$flags" >"$scratch/out/configure-options"
  touch "$scratch/out/built"
  cd "$cache"
  # One version is kept: the one just built.
  find "$cache" -mindepth 2 -maxdepth 2 -name built -printf '%h\n' | xargs -r rm -rf
  rm -rf "$built"
  mv "$scratch/out" "$built"
  echo "debian-sdl: built $package $version in $(( $(date +%s) - started )) s, in $built/lib"
fi
ln -sfn "$built/lib" "$link"
