#!/usr/bin/env bash
# Builds the Debian packages of the program (Release, CPack) from this checkout: prizedraw and prizedraw-camera (the
# camera module, which prizedraw recommends). Prints the camera package's path, then prizedraw's as the last line.
#   scripts/package.sh           build the packages
#   scripts/package.sh --check   build them, then check them: lintian (no error or warning), the hardening of the
#                                binaries, the menu entry, the metadata, the manual page and the files promised
# Install them with `apt install ./<camera path> ./<path>`; `apt remove prizedraw` takes the program away and
# leaves every user's data.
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
# The compiler and linker flags of Debian's own packages, with all of their hardening (PIE, the strong stack
# protector, fortified functions, full RELRO with bind-now); without -g, as the packaged files are stripped anyway.
# The optimisation is theirs too: Release adds only NDEBUG.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" | sed 's/\(^\| \)-g\( \|$\)/ /'; }
cppflags="$(flags CPPFLAGS)"
ldflags="$(flags LDFLAGS)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRIZEDRAW_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $cppflags" -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $cppflags" \
  -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" -DCMAKE_STRIP="$PWD/packaging/strip.sh" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2
rm -f "$build"/prizedraw_*.deb "$build"/prizedraw-camera_*.deb
(cd "$build" && cpack -G DEB >&2)
deb="$(realpath "$(ls "$build"/prizedraw_*.deb)")"
camera_deb="$(realpath "$(ls "$build"/prizedraw-camera_*.deb)")"

if [ "$check" = 1 ]; then
  tree="$(mktemp -d)"
  trap 'rm -rf "$tree"' EXIT
  dpkg-deb -x "$deb" "$tree"
  dpkg-deb -x "$camera_deb" "$tree"
  for d in "$camera_deb" "$deb"; do
    echo "== control of $(basename "$d")"
    dpkg-deb -f "$d" Package Version Architecture Installed-Size Depends Recommends
    echo "== contents of $(basename "$d")"
    dpkg-deb -c "$d"
  done
  echo "== lintian"
  # Every error and warning fails the check; the pedantic and informational tags are listed for the reader.
  # (lintian says it should not run as root; the packages are only read.)
  status=0
  tags="$(lintian --display-info --pedantic --fail-on error,warning "$camera_deb" "$deb" 2>&1)" || status=$?
  grep -v '^running with root privileges' <<<"$tags" || true
  [ "$status" = 0 ] || { echo "lintian found errors or warnings"; exit 1; }
  echo "== hardening"
  camera_so="$tree/usr/lib/$(gcc -print-multiarch)/prizedraw/prizedraw-camera.so"
  network_so="$tree/usr/lib/$(gcc -print-multiarch)/prizedraw/prizedraw-network.so"
  for f in "$tree/usr/bin/prizedraw" "$camera_so" "$network_so"; do
    headers="$(readelf -W --file-header --program-headers --dynamic "$f")"
    symbols="$(readelf -W --dyn-syms "$f")"
    problems=()
    grep -q 'Type:.*DYN' <<<"$headers" || problems+=("not position-independent")
    grep -q 'GNU_RELRO' <<<"$headers" || problems+=("no RELRO")
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$headers" || problems+=("no bind-now")
    grep -q '__stack_chk_fail' <<<"$symbols" || problems+=("no stack protector")
    # (The modules call no function that could be fortified.)
    [ "$f" != "$tree/usr/bin/prizedraw" ] || grep -Eq '__[a-z0-9_]+_chk@' <<<"$symbols" || problems+=("no fortified functions")
    if [ ${#problems[@]} -gt 0 ]; then echo "$(basename "$f"): ${problems[*]}"; exit 1; fi
    echo "ok: $(basename "$f") (PIE, RELRO, bind-now, stack protector$([ "$f" != "$tree/usr/bin/prizedraw" ] || echo ", fortified functions"))"
  done
  # The program itself needs no camera libraries: they come with prizedraw-camera alone.
  if dpkg-deb -f "$deb" Depends | grep -q 'multimedia\|gstreamer'; then echo "prizedraw depends on the camera stack"; exit 1; fi
  # Nor does it load Qt Network at its start: the network module does, when a sign-in server first starts.
  if readelf -d "$tree/usr/bin/prizedraw" | grep -q 'NEEDED.*libQt6Network'; then echo "prizedraw links Qt Network"; exit 1; fi
  tests/lint/modules-resolve.sh "$tree/usr/bin/prizedraw" "$network_so" "$camera_so"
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
  for f in usr/bin/prizedraw "usr/lib/$(gcc -print-multiarch)/prizedraw/"prizedraw-{camera,network}.so usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/prizedraw.png \
           usr/share/prizedraw/screenshots/{console,wheel}.png usr/share/man/man1/prizedraw.1.gz \
           usr/share/doc/{prizedraw,prizedraw-camera}/{copyright,changelog.gz}; do
    [ -s "$tree/$f" ] || { echo "missing: /$f"; exit 1; }
  done
  for size in 48 128 256; do
    identify -format "%wx%h" "$tree/usr/share/icons/hicolor/${size}x${size}/apps/prizedraw.png" | grep -qx "${size}x${size}" \
      || { echo "icon ${size}x${size} has the wrong size"; exit 1; }
  done
  "$tree/usr/bin/prizedraw" --version | grep -q '^License GPLv3+' || { echo "--version names no licence"; exit 1; }
  # The version told everywhere is the one of the build: the changelog's newest entry and the metadata's newest
  # release.
  version="$(dpkg-deb -f "$deb" Version)"
  [ "$(dpkg-parsechangelog -l packaging/changelog -S Version)" = "$version" ] \
    || { echo "packaging/changelog has no entry for $version at its top"; exit 1; }
  grep -q "<release version=\"$version\"" "$tree"/usr/share/metainfo/*.metainfo.xml \
    || { echo "the metadata names no release $version"; exit 1; }
  echo "ok"
  echo "== packages"
  ls -l "$camera_deb" "$deb"
fi
echo "$camera_deb"
echo "$deb"
