#!/usr/bin/env bash
# Tries the Debian package the way a new user would, on a clean Debian 12
# made in a private folder (debootstrap --variant=minbase): `apt install`
# of the package there, then the application menu entry is started the
# way a desktop starts it (gio launch), as a normal user on a private X
# server, and must reach a resident program that ends in order on SIGTERM.
# This machine only gains debootstrap; inside the clean system no service
# may start (policy-rc.d), and the folder is removed at the end.
# Usage: sudo scripts/try-package.sh [PACKAGE.deb]
#   default: build/tikvane_*.deb, made with cpack when missing.
#   TIKVANE_TRIAL_BASE=DIR copies a clean minbase made earlier instead of
#   running debootstrap again.
# Needs root (chroot) and Debian's package mirrors; takes several minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "try-package: needs root for chroot; run it with sudo" >&2; exit 1; }
build=${TIKVANE_BUILD_DIR:-$root/build}
deb=${1:-}
if [ -z "$deb" ]; then
  compgen -G "$build/tikvane_*.deb" >/dev/null || (cd "$build" && cpack -G DEB >/dev/null)
  deb=$(ls "$build"/tikvane_*.deb | head -n 1)
fi
deb=$(realpath "$deb")
app_id=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/share/applications/\(.*\)\.desktop$|\1|p')
bash "$root/scripts/install-deps.sh" trial

trial_uid=61234   # a user that exists only inside the clean system
work=$(mktemp -d /var/tmp/tikvane-trial.XXXXXX)
system=$work/system
cleanup() {
  umount "$system/proc" 2>/dev/null || true
  # Never remove anything through a mount that is still there.
  grep -q " $system/" /proc/mounts || rm -rf "$work"
}
trap cleanup EXIT
step() { echo "try-package: $*"; }
in_system() {
  chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

if [ -n "${TIKVANE_TRIAL_BASE:-}" ]; then
  # A clean minbase made earlier by debootstrap, copied and left untouched.
  step "copying the clean Debian 12 in $TIKVANE_TRIAL_BASE to $system"
  cp -a "$TIKVANE_TRIAL_BASE" "$system"
else
  step "making a clean Debian 12 (minbase) in $system"
  debootstrap --variant=minbase bookworm "$system" > "$work/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
fi
printf '#!/bin/sh\n# No service starts inside the trial system.\nexit 101\n' > "$system/usr/sbin/policy-rc.d"
chmod 755 "$system/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$system/etc/resolv.conf"
mount -t proc proc "$system/proc"
in_system apt-get update -qq

cp "$deb" "$system/tmp/"
step "apt install ./$(basename "$deb")"
started=$SECONDS
in_system sh -c "cd /tmp && apt install -y ./$(basename "$deb")" > "$work/apt.log" 2>&1 \
  || { tail -n 30 "$work/apt.log" >&2; exit 1; }
grep -E 'newly installed|Need to get' "$work/apt.log" | sed 's/^/try-package:   /'
step "installed in $((SECONDS - started)) s"
in_system dpkg-query -W -f='${Status} ${Version}\n' tikvane | grep -q '^install ok installed' \
  || { echo "try-package: tikvane is not installed" >&2; exit 1; }
for left in /etc/systemd/system/tikvane.service /var/lib/tikvane /usr/local/libexec/tikvane; do
  [ ! -e "$system$left" ] || { echo "try-package: the package set up $left" >&2; exit 1; }
done

step "starting the menu entry $app_id.desktop as a normal user"
in_system apt-get install -y -qq --no-install-recommends xvfb libglib2.0-bin > "$work/apt-x.log" 2>&1 \
  || { tail -n 20 "$work/apt-x.log" >&2; exit 1; }
in_system useradd -m -u "$trial_uid" -s /bin/bash trial 2>/dev/null
# On a private X server: launch the entry, wait until the program is
# resident (it wrote its server list), end it with SIGTERM and wait for
# its end; it writes its settings as it ends in order.
cat > "$system/home/trial/launch.sh" <<EOF
set -u
# A desktop session makes ~/.config at the first login; the program makes
# only its own folder in it.
mkdir -p "\$HOME/.config"
data="\$HOME/.config/Tikvane 6"
pid= xvfb=
trap '[ -n "\$pid" ] && [ -d /proc/\$pid ] && kill -TERM \$pid; [ -n "\$xvfb" ] && kill \$xvfb' EXIT
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"\$HOME/display" 2>"\$HOME/xvfb.log" &
xvfb=\$!
for i in \$(seq 100); do [ -s "\$HOME/display" ] && break; sleep 0.1; done
[ -s "\$HOME/display" ] || exit 9
export DISPLAY=:\$(cat "\$HOME/display")
gio launch /usr/share/applications/$app_id.desktop || exit 10
program() {
  for p in /proc/[0-9]*; do
    [ "\$(cat \$p/comm 2>/dev/null)" = tikvane ] && [ "\$(stat -c %u \$p)" = "$trial_uid" ] && { echo \${p#/proc/}; return; }
  done
}
for i in \$(seq 120); do
  pid=\$(program)
  [ -n "\$pid" ] && [ -f "\$data/servers.ini" ] && break
  sleep 0.5
done
[ -n "\$pid" ] || exit 11
[ -f "\$data/servers.ini" ] || exit 12
echo "program \$(readlink /proc/\$pid/exe) resident as pid \$pid"
sleep 2
[ -d /proc/\$pid ] || exit 13
kill -TERM "\$pid"
for i in \$(seq 60); do [ -d /proc/\$pid ] || break; sleep 0.5; done
[ ! -d /proc/\$pid ] || exit 14
pid=
[ -f "\$data/settings.ini" ] || exit 15
echo "ended on SIGTERM and saved \$data/settings.ini"
EOF
mkdir -p "$system/run/trial"
chown "$trial_uid" "$system/run/trial" "$system/home/trial/launch.sh"
chmod 700 "$system/run/trial"
status=0
in_system runuser -u trial -- env HOME=/home/trial XDG_RUNTIME_DIR=/run/trial \
  bash /home/trial/launch.sh > "$work/launch.log" 2>&1 || status=$?
sed 's/^/try-package:   /' "$work/launch.log" | grep -v -e 'QStandardPaths' -e 'propagateSizeHints' || true
if [ "$status" -ne 0 ]; then
  echo "try-package: the menu entry did not reach a resident program that ends in order (step $status)" >&2
  exit 1
fi
step "the package installs on a clean Debian 12 and its menu entry starts the program"
