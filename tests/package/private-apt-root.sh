# Sourced by the install script's tests: a private dpkg database and apt configuration under $root,
# with an empty archive, which dpkg-query and apt-get take from DPKG_ADMINDIR and APT_CONFIG. Nothing
# the tests run there reads or locks the machine's own package state.
# Usage: root=$(mktemp -d); source private-apt-root.sh
mkdir -p "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d,trusted.gpg.d} \
         "$root"/var/lib/apt/lists/partial "$root"/var/cache/apt/archives/partial \
         "$root"/var/lib/dpkg/updates "$root"/var/log/apt
touch "$root/etc/apt/sources.list" "$root/var/lib/dpkg/status"
printf 'Dir "%s/";\nDir::State::status "%s/var/lib/dpkg/status";\n' "$root" "$root" >"$root/apt.conf"
export DPKG_ADMINDIR="$root/var/lib/dpkg" APT_CONFIG="$root/apt.conf"
