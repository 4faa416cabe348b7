#!/bin/sh
# Runs a test program under a private D-Bus session with a gnome-keyring of
# its own, unlocked, in a scratch home that is removed afterwards. Without
# dbus-run-session or gnome-keyring-daemon the program runs as it is (its
# store tests then skip).
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
       XDG_RUNTIME_DIR="$scratch/run" XDG_CACHE_HOME="$scratch/cache"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  "$@"
  exit  # with the program's status; the trap removes the scratch home
fi
dbus-run-session -- sh -c '
  printf test | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  for i in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  "$@"; status=$?
  kill $keyring 2>/dev/null
  wait $keyring 2>/dev/null
  exit $status' sh "$@"
