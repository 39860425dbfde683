#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need,
# where they are missing. Uses sudo when not run as root.
set -euo pipefail
packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          liblhasa-dev libncurses-dev libsqlite3-dev nlohmann-json3-dev sqlite3 nettle-dev tmux lhasa python3 chromium fonts-ipafont-gothic
          man-db clang-format "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
