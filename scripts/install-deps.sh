#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev clang-tidy clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libgtest-dev nlohmann-json3-dev libzip-dev libarchive-dev libsqlite3-dev libzstd-dev
  zip unzip p7zip-full bzip2
  xvfb xauth imagemagick poppler-utils xdotool openbox x11-utils
  fonts-dejavu-core fonts-liberation2
  desktop-file-utils libxml2-utils shared-mime-info groff-base
  appstream dpkg-dev fakeroot lintian debootstrap
  libvterm-dev
  libcurl4-openssl-dev libssl-dev libsecret-1-dev python3 python3-pyftpdlib python3-openssl openssl curl dbus gnome-keyring
  openssh-server openssh-client
)
# Nothing to do (and no root needed) when every package is installed already.
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
