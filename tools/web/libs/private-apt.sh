#!/usr/bin/env bash
# A private apt configuration for Debian's source packages: deb-src entries made from the machine's
# own apt sources, lists and downloads in a folder of their own. The system's sources stay as they
# are, and apt checks each source package's signature as it always does.
# Usage: private-apt.sh FOLDER      writes FOLDER/apt.conf and runs apt-get update with it
set -euo pipefail
folder=$1
mkdir -p "$folder/sources.list.d" "$folder/lists/partial" "$folder/cache/archives/partial"
sources=$folder/sources.list.d/vantorel-src.sources
: > "$sources.new"

# deb822 files: every stanza that offers binary packages also offers its sources.
for file in /etc/apt/sources.list.d/*.sources; do
  [ -e "$file" ] || continue
  awk '
    /^[[:space:]]*#/ { next }
    /^[[:space:]]*$/ { if (stanza != "") print stanza "\n"; stanza = ""; next }
    /^Types:/ { if ($0 !~ /[[:space:]]deb([[:space:]]|$)/) { skip = 1 } $0 = "Types: deb-src" }
    { if (!skip) stanza = stanza $0 "\n" }
    END { if (stanza != "" && !skip) print stanza }
    /^[[:space:]]*$/ { skip = 0 }
  ' "$file" >> "$sources.new"
done
# One-line files: each "deb" line becomes a "deb-src" line.
list=$folder/sources.list
: > "$list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$file" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >> "$list"
done
mv "$sources.new" "$sources"

cat > "$folder/apt.conf" <<CONF
Dir::Etc::SourceList "$list";
Dir::Etc::SourceParts "$folder/sources.list.d";
Dir::State::Lists "$folder/lists";
Dir::Cache "$folder/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "root";
CONF
APT_CONFIG=$folder/apt.conf apt-get update -qq
