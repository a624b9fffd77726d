#!/usr/bin/env bash
# Builds the Debian package of the program (Release, CPack) from this checkout and prints its path as the last line.
#   scripts/package.sh           build the package
#   scripts/package.sh --check   build it, then validate its menu entry, metadata and manual page and list its contents
# Install it with `apt install ./<path>`; `apt remove prizedraw` takes it away and leaves every user's data.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh
build=build-package
launcher=()
if command -v ccache >/dev/null; then
  # Clones in other folders share the compiler cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRIZEDRAW_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2
rm -f "$build"/prizedraw_*.deb
(cd "$build" && cpack -G DEB >&2)
deb="$(realpath "$(ls "$build"/prizedraw_*.deb)")"

if [ "$check" = 1 ]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  dpkg-deb -x "$deb" "$tree"
  echo "== control"
  dpkg-deb -f "$deb" Package Version Architecture Installed-Size Depends
  echo "== contents"
  dpkg-deb -c "$deb"
  echo "== desktop-file-validate"
  desktop-file-validate "$tree"/usr/share/applications/*.desktop && echo "ok: $(basename "$tree"/usr/share/applications/*.desktop)"
  echo "== appstreamcli validate"
  appstreamcli validate --no-net --pedantic "$tree"/usr/share/metainfo/*.metainfo.xml
  echo "== appstreamcli validate-tree"
  appstreamcli validate-tree --no-net "$tree"
  echo "== manual page"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$tree"/usr/share/man/man1/prizedraw.1.gz 2>&1 >/dev/null)"
  if [ -n "$warnings" ]; then echo "$warnings"; exit 1; fi
  lexgrog "$tree"/usr/share/man/man1/prizedraw.1.gz
  echo "== the files the package promises"
  for f in usr/bin/prizedraw "usr/lib/$(gcc -print-multiarch)/prizedraw/prizedraw-camera.so" usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/prizedraw.png \
           usr/share/prizedraw/screenshots/{console,wheel}.png usr/share/man/man1/prizedraw.1.gz; do
    [ -s "$tree/$f" ] || { echo "missing: /$f"; exit 1; }
  done
  for size in 48 128 256; do
    identify -format "%wx%h" "$tree/usr/share/icons/hicolor/${size}x${size}/apps/prizedraw.png" | grep -qx "${size}x${size}" \
      || { echo "icon ${size}x${size} has the wrong size"; exit 1; }
  done
  "$tree/usr/bin/prizedraw" --version >/dev/null
  echo "ok"
  echo "== package"
  ls -l "$deb"
fi
echo "$deb"
