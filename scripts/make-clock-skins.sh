#!/usr/bin/env bash
# Builds the small skin drawing program and writes the shipped taskbar
# clock skins into data/Skins. The generated files are committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC "$root/scripts/make-clock-skins.cpp" -o "$work/make-clock-skins" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make-clock-skins" "$root/data/Skins"
ls -l "$root"/data/Skins/*/
