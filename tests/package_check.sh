#!/usr/bin/env bash
# Builds the Debian package from the build with cpack and checks what it holds and needs, and
# that Debian's checker lintian finds no error and no warning in it. It does not install the
# package.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack"; }
shopt -s nullglob
debs=("$out"/housing-register_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found ${#debs[@]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = housing-register ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/housing-register ./usr/bin/housing-tool \
            ./usr/share/applications/housing-register.desktop \
            ./usr/share/icons/hicolor/scalable/apps/housing-register.svg \
            ./usr/share/metainfo/org.example.housing_register.metainfo.xml \
            ./usr/share/man/man1/housing-register.1.gz ./usr/share/man/man1/housing-tool.1.gz \
            ./usr/share/doc/housing-register/copyright ./usr/share/doc/housing-register/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vx '\./' || true)
[ -z "$outside" ] || fail "package installs outside /usr: $outside"

# The libraries found by dpkg-shlibdeps, and Qt's Russian texts for the standard dialogs.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$out/root"
for program in housing-register housing-tool; do
  file "$out/root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
# Every tag at warning or error level fails; the report names them.
report=$(lintian --fail-on error,warning --display-level '>=warning' "$deb" 2>&1) || fail "lintian: $report"
echo "$(basename "$deb"): Depends: $depends; lintian: no error, no warning"
