#!/usr/bin/env bash
# Installs the browser tests' DevTools driver (puppeteer-core, of the committed lockfile, with no
# browser of its own) into a folder of the build tree, unless that lockfile is already installed.
# usage: install-driver.sh <tests/web folder> <driver folder>
set -euo pipefail
source=$1
driver=$2
mkdir -p "$driver"
if [ -d "$driver/node_modules/puppeteer-core" ] && cmp -s "$source/package-lock.json" "$driver/package-lock.json"; then
  exit 0
fi
cp "$source/package.json" "$source/package-lock.json" "$driver/"
cd "$driver"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
