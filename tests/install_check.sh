#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that what a desktop needs is there: both
# programs, a valid menu entry that starts the program, its icon, the software centre's entry,
# and the manual pages.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in housing-register housing-tool; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done
"$prefix/bin/housing-tool" --help >/dev/null || fail "the installed housing-tool does not run"

entry=$prefix/share/applications/housing-register.desktop
[ -f "$entry" ] || fail "no desktop entry in share/applications"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
for line in 'Type=Application' 'Name=Housing Register' 'Name[ru]=Учёт жилого фонда' \
            'Exec=housing-register' 'Icon=housing-register' 'Categories=Office;'; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks '$line'"
done
grep -q '^Comment=.' "$entry" || fail "desktop entry lacks an English comment"
grep -q '^Comment\[ru\]=.' "$entry" || fail "desktop entry lacks a Russian comment"

icon=$prefix/share/icons/hicolor/scalable/apps/housing-register.svg
[ -f "$icon" ] || fail "no icon in share/icons/hicolor/scalable/apps"
grep -q '<svg' "$icon" || fail "the icon is no SVG image"
metainfo=$prefix/share/metainfo/org.example.housing_register.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream entry in share/metainfo"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
grep -qF '<launchable type="desktop-id">housing-register.desktop</launchable>' "$metainfo" ||
  fail "the AppStream entry does not name the desktop entry"

for program in housing-register housing-tool; do
  page=$prefix/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no manual page for $program"
  zcat "$page" | grep -qx '\.SH NAME' || fail "the manual page of $program has no NAME section"
done
# The tool's page is made from its help: every command has its part there.
for command in check reclaim export import generate; do
  zcat "$prefix/share/man/man1/housing-tool.1.gz" | grep -qF ".SS \"housing-tool $command " ||
    fail "the manual page of housing-tool lacks $command"
done
echo "installed: bin/housing-register bin/housing-tool, desktop entry, icon, AppStream entry, manual pages"
