#!/usr/bin/env bash
# Unpacks chronyd from Debian's chrony package into FOLDER for the tests'
# time servers on loopback, without installing the package: installing it
# would make apt remove the machine's systemd-timesyncd.
# Usage: scripts/fetch-chronyd.sh FOLDER   (FOLDER/usr/sbin/chronyd)
# Idempotent: a working chronyd already there is kept.
set -euo pipefail
dest=${1:?usage: $0 FOLDER}
chronyd=$dest/usr/sbin/chronyd
if [ -x "$chronyd" ] && "$chronyd" --version >/dev/null 2>&1; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
apt_options=()
# As root apt downloads through its own unprivileged user, which cannot
# write into a private folder; download as root there instead.
[ "$(id -u)" -eq 0 ] && apt_options=(-o APT::Sandbox::User=root)
download() { (cd "$work" && apt-get "${apt_options[@]}" download -qq chrony); }
if ! download 2>/dev/null; then
  # No package lists yet on this machine.
  SUDO=()
  [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
  "${SUDO[@]}" apt-get update -qq
  download
fi

rm -rf "$dest"
mkdir -p "$dest"
dpkg-deb -x "$work"/chrony_*.deb "$dest"
echo "fetch-chronyd: $("$chronyd" --version | head -n 1) in $dest"
