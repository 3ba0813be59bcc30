#!/usr/bin/env bash
# Builds the Debian package zandolin_<version>_<arch>.deb in build-package/
# and checks it with lintian when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-package BUILD_TYPE=Release bash scripts/build.sh -DCMAKE_INSTALL_PREFIX=/usr
command -v dpkg-shlibdeps > /dev/null || { SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo; $SUDO apt-get install -y --no-install-recommends dpkg-dev; }
(cd build-package && cpack -G DEB)
deb=$(ls build-package/zandolin_*.deb | head -1)
echo "package: $deb"
if command -v lintian > /dev/null; then
  lintian --no-tag-display-limit "$deb" || true
fi
