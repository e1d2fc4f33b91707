#!/usr/bin/env bash
# Installs the udev rules that open the maker's devices to a normal user, with the
# build's vendor id written in, and reloads udev when the file is new or changed.
#
# Usage: scripts/install-udev-rules.sh [--root DIR] [--vendor-id ID] [--build-dir DIR]
#   --root       installs under DIR/etc/udev/rules.d instead of /etc/udev/rules.d
#   --vendor-id  the USB vendor id (0x1234 or 1234); by default the setting
#                VENDRIX_VENDOR_ID of the build's CMake cache
#   --build-dir  the build whose cache holds the vendor id (default: build/)
# UDEVADM and UDEV_CONTROL_SOCKET name the udev program and the socket that shows
# udev is running (defaults: udevadm, /run/udev/control).
set -euo pipefail
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
template="$source_root/packaging/udev/70-vendrix.rules.in"
dest_root=/
vendor_id=
build_dir="${BUILD_DIR:-$source_root/build}"
udevadm="${UDEVADM:-udevadm}"
control_socket="${UDEV_CONTROL_SOCKET:-/run/udev/control}"
hid_group=plugdev

while [ $# -gt 0 ]; do
  case "$1" in
    --root) dest_root="$2"; shift 2 ;;
    --vendor-id) vendor_id="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    *) echo "install-udev-rules: unknown argument: $1" >&2; exit 2 ;;
  esac
done

if [ -z "$vendor_id" ]; then
  cache="$build_dir/CMakeCache.txt"
  if [ -f "$cache" ]; then
    vendor_id="$(sed -n 's/^VENDRIX_VENDOR_ID:[A-Z]*=//p' "$cache" | head -n 1)"
  fi
  if [ -z "$vendor_id" ]; then
    echo "install-udev-rules: no vendor id: build first or pass --vendor-id" >&2
    exit 2
  fi
fi
# udev compares the vendor id as the kernel writes it: four lower-case hex digits.
hex="${vendor_id#0[xX]}"
if ! [[ "$hex" =~ ^[0-9A-Fa-f]{1,4}$ ]]; then
  echo "install-udev-rules: not a USB vendor id: $vendor_id" >&2
  exit 2
fi
vid="$(printf '%04x' "$((16#$hex))")"

rules_dir="${dest_root%/}/etc/udev/rules.d"
rules="$rules_dir/70-vendrix.rules"
rendered="$(mktemp)"
trap 'rm -f "$rendered"' EXIT
sed -e "s/@VENDRIX_VENDOR_ID@/$vid/g" -e "s/@VENDRIX_HID_GROUP@/$hid_group/g" "$template" >"$rendered"

if [ -f "$rules" ] && cmp -s "$rendered" "$rules"; then
  echo "udev rules unchanged: $rules"
  exit 0
fi
# Debian creates the group with its base system; a system without it gets it here,
# since udev would otherwise leave the nodes to root.
if [ "$dest_root" = / ] && ! getent group "$hid_group" >/dev/null; then
  groupadd --system "$hid_group"
fi
mkdir -p "$rules_dir"
# Written beside the target and renamed over it, so udev never reads half a file
# (it reads only names ending in .rules).
staged="$(mktemp "$rules_dir/.70-vendrix.rules.XXXXXX")"
cat "$rendered" >"$staged"
chmod 0644 "$staged"
mv -f "$staged" "$rules"
echo "udev rules installed for vendor id $vid: $rules"

if [ -S "$control_socket" ] && command -v "$udevadm" >/dev/null 2>&1; then
  "$udevadm" control --reload
  "$udevadm" trigger --action=change --subsystem-match=hidraw --subsystem-match=tty
  echo "udev reloaded: devices already plugged in follow the new rules"
else
  echo "udev is not running here (a container?): the rules take effect once it runs"
fi
