#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  zip unzip
  xvfb xauth imagemagick poppler-utils
  fonts-dejavu-core fonts-liberation2
  desktop-file-utils libxml2-utils
)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
