#!/usr/bin/env bash
# Installs the build into a private prefix and makes the Debian package from
# it, then checks what a user gets: the programs and their folders in a
# layout where the program finds them, the application menu entry, the
# icon, the AppStream metadata, no maintainer scripts, dependencies from
# the shared libraries, and no lintian error. Builds nothing itself.
# Usage: check-package.sh BUILD_DIR SOURCE_DIR APP_ID VERSION PACKAGE_VERSION
#   VERSION as the program says it ("6.3 beta"), PACKAGE_VERSION as the
#   package and the AppStream release carry it ("6.3~beta").
set -euo pipefail
build=$1 source=$2 app_id=$3 version=$4 package_version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null 2>&1 || { echo "FAIL: $1 is missing (scripts/install-deps.sh test installs it)" >&2; exit 1; }; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do need "$tool"; done

# The tree under a prefix: every checked path is relative to it.
check_tree() {
  local root=$1 what=$2
  [ "$(readlink "$root/bin/tikvane")" = ../lib/tikvane/tikvane ] || fail "$what: bin/tikvane is not a link to ../lib/tikvane/tikvane"
  for program in tikvane veltrahost; do
    [ -x "$root/lib/tikvane/$program" ] || fail "$what: lib/tikvane/$program is missing or not executable"
  done
  # Every shipped data file, reached the way the program reaches it:
  # through the folder beside its executable.
  (cd "$source/data" && find Sounds Skins Calendars Language -type f ! -name .keep) | sort > "$work/shipped"
  while IFS= read -r file; do
    cmp -s "$source/data/$file" "$root/lib/tikvane/$file" || fail "$what: lib/tikvane/$file differs or is missing"
  done < "$work/shipped"
  [ -s "$work/shipped" ] || fail "no data files found in $source/data"
  [ -f "$root/share/applications/$app_id.desktop" ] || fail "$what: desktop entry missing"
  [ -f "$root/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "$what: hicolor SVG icon missing"
  [ -f "$root/share/metainfo/$app_id.metainfo.xml" ] || fail "$what: AppStream metadata missing"
  [ -f "$root/share/man/man1/tikvane.1.gz" ] || fail "$what: manual page missing"
  # The installed program runs (and, for the package, survived stripping).
  local said
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/tikvane" --version) || fail "$what: tikvane --version failed"
  [ "$said" = "Tikvane $version" ] || fail "$what: tikvane --version said '$said'"
  check_windowed_start "$root" "$what"
}

# A start without a command loads the windowed program from beside the
# executable. While another copy holds the data folder's lock it only asks
# that copy to show itself and ends (255): no display needed.
check_windowed_start() {
  local root=$1 what=$2 home code=0
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -m 700 "$home/config" "$home/config/Tikvane 6" "$home/run"
  flock "$home/config/Tikvane 6/My_Unique_Tikvane" timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" \
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
    "$root/bin/tikvane" 2> "$home/said" || code=$?
  [ "$code" = 255 ] || fail "$what: the windowed program did not start (exit $code): $(cat "$home/said")"
}

# 1. cmake --install to a prefix.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" "cmake --install"

# 2. The Debian package, made in a private folder.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; exit 1; }
deb=$(ls "$work/package"/tikvane_"$package_version"_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for entry in ./usr/bin/tikvane ./usr/lib/tikvane/tikvane ./usr/lib/tikvane/lib/tikvane-window.so ./usr/lib/tikvane/veltrahost \
  ./usr/lib/tikvane/Sounds ./usr/lib/tikvane/Skins ./usr/lib/tikvane/Calendars ./usr/lib/tikvane/Language \
  ./usr/share/tikvane/Sounds/ ./usr/share/tikvane/Skins/ ./usr/share/tikvane/Calendars/ ./usr/share/tikvane/Language/ \
  "./usr/share/applications/$app_id.desktop" "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "./usr/share/metainfo/$app_id.metainfo.xml" ./usr/share/doc/tikvane/copyright; do
  grep -qxF -- "$entry" "$work/contents" || fail "package lacks $entry"
done
if grep -v -e '^\./$' -e '^\./usr/' "$work/contents"; then fail "package installs outside /usr"; fi
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" "package"

# Only control and md5sums: the package never sets up or starts a service.
control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '^\./$' | sort | tr '\n' ' ')
[ "$control_files" = "./control ./md5sums " ] || fail "control archive holds more than control and md5sums: $control_files"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6widgets6 libqt6multimedia6 libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library (from the shared libraries): $depends"
done

desktop-file-validate "$work/root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$app_id" "$work/root/usr/share/applications/$app_id.desktop" || fail "desktop entry names another icon"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app_id.metainfo.xml" > "$work/appstream" \
  || { cat "$work/appstream" >&2; fail "appstreamcli validate"; }
grep -qF "<release version=\"$package_version\"" "$work/root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metadata lacks release $package_version"
grep -q '<screenshot type="default">' "$work/root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metadata lacks screenshots"
# Every screenshot it lists is one the project keeps.
while IFS= read -r shot; do
  [ -f "$source/docs/screenshots/$shot" ] || fail "screenshot $shot is not in docs/screenshots"
done < <(grep -o '<image>[^<]*</image>' "$work/root/usr/share/metainfo/$app_id.metainfo.xml" | sed 's|</image>||; s|.*/||')

# Warnings may stay (the closing note lists them); errors may not.
if ! lintian --fail-on error "$deb" > "$work/lintian" 2>&1 || grep -q '^E: ' "$work/lintian"; then
  cat "$work/lintian" >&2
  fail "lintian reports an error"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") and the installed tree are complete"
