#!/bin/sh
# Installs the build into a scratch prefix as make install does (stripped) and checks that
# every file a desktop looks for is in its place.
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
fail() { echo "check-install: $*" >&2; exit 1; }
[ -x "$prefix/bin/ironhouse" ] || fail "no bin/ironhouse"
if readelf -S "$prefix/bin/ironhouse" | grep -q '\.symtab'; then fail "bin/ironhouse is not stripped"; fi
"$prefix/bin/ironhouse" --version >/dev/null || fail "the installed program does not run"
for f in share/applications/ironhouse.desktop share/metainfo/example.ironhouse.Ironhouse.metainfo.xml \
         share/ironhouse/assets/scenes/gym.json share/ironhouse/assets/scenes/startup.json; do
  [ -f "$prefix/$f" ] || fail "no $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/ironhouse.png" ] || fail "no ${size}x${size} icon"
done
echo "check-install: everything in place under a scratch prefix"
