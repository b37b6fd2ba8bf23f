#!/usr/bin/env bash
# The layers as the build keeps them: fails, naming each file and line, when
#  - a file of the game's folders includes anything but the standard library, the game's own
#    folders and the four platform headers the game may see;
#  - the core or the graphics and sound layers include anything of a backend, a backend includes
#    what only test harnesses may include, or a tool or test what only backends and the core may;
#  - a system header that one place keeps to itself is included anywhere else.
# usage: check_includes.sh <source tree>
set -euo pipefail
root=$1
cd "$root"

game_folders=(app game input battle screens render audio)
platform_headers=" platform/win32.h platform/d2d.h platform/xaudio2.h platform/crt.h "
# The C++ standard library's headers, and the C library's as C++ and C name them.
standard=" algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
 condition_variable coroutine deque exception execution expected filesystem format forward_list fstream
 functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
 map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
 scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
 streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
 unordered_map unordered_set utility valarray variant vector version
 cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
 cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
 assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdarg.h
 stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h "
standard=" ${standard//$'\n'/ } "

status=0
complain() {
    echo "$1: $2"
    status=1
}

# Every include line of a file as "line:target", where target keeps its <> or "".
includes() {
    grep -nE '^[[:space:]]*#[[:space:]]*include' "$1" |
        sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([^[:space:]]*).*/\1:\2/' || true
}

for folder in "${game_folders[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r -d '' file; do
        while IFS=: read -r line target; do
            [ -n "$line" ] || continue
            name=${target:1:${#target}-2}
            case $target in
            \<*\>)
                [[ $standard == *" $name "* ]] || complain "$file:$line" "includes $target, not of the standard library"
                ;;
            \"*\")
                top=${name%%/*}
                if [[ $platform_headers == *" $name "* ]]; then
                    :
                elif [[ $name == */* && " ${game_folders[*]} " == *" $top "* && -f $name ]]; then
                    :
                elif [[ $name != */* && -f $(dirname "$file")/$name ]]; then
                    :
                else
                    complain "$file:$line" "includes $target, which the game may not see"
                fi
                ;;
            *)
                complain "$file:$line" "includes $target, which cannot be checked"
                ;;
            esac
        done < <(includes "$file")
    done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
done

# forbid <folder> <pattern>...: no file under the folder includes a header whose path matches one
# of the patterns (extended regular expressions over the quoted path).
forbid() {
    local folder=$1
    shift
    [ -d "$folder" ] || return 0
    for pattern in "$@"; do
        while IFS=: read -r file line text; do
            header=$(sed -E 's/.*"([^"]*)".*/\1/' <<<"$text")
            complain "$file:$line" "includes $header, which is not for its side"
        done < <(grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$pattern\"" "$folder" | sort || true)
    done
}
# The core and what it is built from know nothing of a backend; backends see the backend side,
# and none of them another backend.
backends=(headless linux web)
for part in platform/core platform/cairo platform/audio platform/faudio; do
    forbid "$part" "platform/($(IFS='|'; echo "${backends[*]}"))/[^\"]*"
done
for backend in "${backends[@]}"; do
    others=$(printf '%s\n' "${backends[@]}" | grep -vx "$backend" | paste -sd'|')
    forbid "platform/$backend" "platform/($others)/[^\"]*"
done
for backend in platform/headless platform/linux platform/web platform/cairo platform/faudio platform/audio; do
    forbid "$backend" 'platform/core/HarnessServices\.h'
done
# Tools and tests see the harness side.
forbid tools 'platform/core/(WindowSystem|BackendServices|WindowState)\.h'
forbid tests 'platform/core/(BackendServices|WindowState)\.h'

# keep_to <header> <file>...: only these files include the header, given as written (<name> or
# "name").
keep_to() {
    local header=$1
    shift
    local owners=" $* "
    while IFS=: read -r file line target; do
        [ "$target" = "$header" ] || continue
        [[ $owners == *" $file "* ]] || complain "$file:$line" "includes $header, which only $* may include"
    done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' '^[[:space:]]*#[[:space:]]*include' \
                 platform tools tests 2>/dev/null |
             sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([^[:space:]]*).*/\1:\2:\3/' | sort || true)
}
# SDL's view of a window's own X11 and Wayland handles is asked in one place.
keep_to '<SDL_syswm.h>' platform/linux/WindowHandles.cpp
# The band rasteriser's AVX2 forms live in files of their own, which alone see AVX2's intrinsics.
keep_to '<immintrin.h>' platform/cairo/Avx2.h
keep_to '"platform/cairo/Avx2.h"' $(find platform/cairo -name '*Avx2.cpp' 2>/dev/null | sort)

exit $status
