#!/usr/bin/env bash
# Builds the Debian package from the tracked files of this tree, as they are
# in the working tree: build/package/vantorel_VERSION_ARCH.deb, with its
# .changes and .buildinfo. Installs what the build needs first (root or
# sudo). Writes nothing outside build/package/: the copy it builds in
# (src/, removed once the build succeeds) and the compiler cache (ccache/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build/package
src=$out/src

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_updated=""
apt_get() {
  [ -n "$apt_updated" ] || { $sudo apt-get update; apt_updated=1; }
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@"
}

tools=(dpkg-dev debhelper ccache git)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || apt_get install -y --no-install-recommends "${missing[@]}"

# A fresh copy each time, so nothing untracked or built before goes in.
rm -rf "$src" "$out"/vantorel*_*.deb "$out"/vantorel_*.changes "$out"/vantorel_*.buildinfo
mkdir -p "$src"
# CI may run as another user than the one who owns the clone: git would
# refuse the folder as not safe.
git -c safe.directory="$PWD" ls-files -z >"$out/files" \
  || { echo "tools/package.sh builds from a git checkout" >&2; exit 1; }
tar --null --files-from="$out/files" --ignore-failed-read -cf - | tar -xf - -C "$src"
rm "$out/files"

cd "$src"
dpkg-checkbuilddeps 2>/dev/null || apt_get build-dep -y --no-install-recommends "$src"

# Every build copies to the same folder, so the cache hits across builds.
export CCACHE_DIR=${CCACHE_DIR:-$out/ccache} CCACHE_BASEDIR=$src
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
start=$SECONDS
dpkg-buildpackage -us -uc -b -jauto
echo "[package] built in $((SECONDS - start)) s:"
cd "$out"
rm -rf "$src"
ls -1 "$out"/vantorel*_*.deb
