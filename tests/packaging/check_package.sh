#!/usr/bin/env bash
# Checks a Debian package of the game as a player's machine would use it: it
# holds the game, its content, the launcher entry, metadata and icons; the entry
# and metadata validate; and the game unpacked from it (dpkg-deb -x, no
# --content) finds its own content, runs headless, lets --content override it
# and reports a crash.
# Usage: check_package.sh nightlatch_VERSION_ARCH.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
deb="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/nightlatch usr/share/nightlatch/content/scenes/build.toml \
  usr/share/applications/nightlatch.desktop usr/share/metainfo/nightlatch.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/nightlatch.svg usr/share/doc/nightlatch/README.md; do
  [[ -f "$root/$f" ]] || fail "the package has no /$f"
done
for px in 64 128 256; do
  png="$root/usr/share/icons/hicolor/${px}x${px}/apps/nightlatch.png"
  [[ -f "$png" ]] || fail "the package has no ${px} px icon"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [[ "$w" == "$px" && "$h" == "$px" ]] || fail "the ${px} px icon is ${w}x${h}"
done
[[ -z "$(desktop-file-validate "$root/usr/share/applications/nightlatch.desktop")" ]] ||
  fail "desktop-file-validate: $(desktop-file-validate "$root/usr/share/applications/nightlatch.desktop")"
appstreamcli validate --no-net "$root/usr/share/metainfo/nightlatch.metainfo.xml" >"$tmp/as.txt" ||
  fail "appstreamcli validate: $(cat "$tmp/as.txt")"
# Software centres show the metadata's releases: the packaged version must be one.
version="$(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/nightlatch.metainfo.xml" ||
  fail "packaging/nightlatch.metainfo.xml has no <release> for version $version"

game="$root/usr/bin/nightlatch"
"$game" --headless --frames 60 --data-dir "$tmp/data" >"$tmp/out.txt" 2>&1 ||
  fail "the unpacked game failed: $(cat "$tmp/out.txt")"
grep -Fq "content from $root/usr/share/nightlatch/content" "$tmp/data/nightlatch.log" ||
  fail "the unpacked game did not use the package's content: $(grep -F 'content from' "$tmp/data/nightlatch.log")"
# --content still wins over the installed content: a broken folder stops the run.
status=0
"$game" --headless --frames 1 --data-dir "$tmp/data" --content "$here/../app/broken_content" \
  >"$tmp/out.txt" 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "with --content of broken content the game exited $status, expected 2"
bash "$here/../app/crash_report.sh" "$game" >/dev/null
echo "package check passed: $(basename "$deb")"
