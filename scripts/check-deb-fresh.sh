#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 (bookworm): makes a
# minimal root with debootstrap in a scratch directory, installs the .deb
# there with apt as a user would (its dependencies from the mirror), and
# checks that the programs, the desktop entry, the file type, the icons, the
# metainfo and the manual pages are installed and registered, and that the
# programs run inside the new root. Needs root (debootstrap, chroot, mount)
# and the network.
#
#   scripts/check-deb-fresh.sh            # makes the .deb in build/ first
#   DEB=path/to/zyvqwk_1.11_amd64.deb scripts/check-deb-fresh.sh
#
# MIRROR names another Debian mirror; DEBOOTSTRAP_CACHE a directory where
# debootstrap keeps the packages it fetched, for the next run; KEEP_ROOT=1
# keeps the new root (and the logs beside it) to look into afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
mirror=${MIRROR:-http://deb.debian.org/debian}
started=$(date +%s)

if [ "$(id -u)" -ne 0 ]; then
  echo "check-deb-fresh: needs root (debootstrap and chroot)" >&2
  exit 1
fi
command -v debootstrap >/dev/null || { echo "check-deb-fresh: debootstrap is not installed" >&2; exit 1; }

deb=${DEB:-}
if [ -z "$deb" ]; then
  cmake --build "$build" --parallel >/dev/null
  rm -f "$build"/zyvqwk_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  deb=$(ls "$build"/zyvqwk_*.deb)
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zyvqwk-fresh.XXXXXX")
root="$scratch/root"
cleanup() {
  # Unmount first: the scratch directory goes only once nothing of the host
  # is mounted inside it.
  for mount in "$root/dev/pts" "$root/dev" "$root/proc"; do
    if mountpoint -q "$mount" 2>/dev/null; then umount -l "$mount" || true; fi
  done
  if [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "check-deb-fresh: kept $scratch"
  elif ! grep -q " $scratch/" /proc/mounts; then
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT

cache_args=()
if [ -n "${DEBOOTSTRAP_CACHE:-}" ]; then
  mkdir -p "$DEBOOTSTRAP_CACHE"
  cache_args=(--cache-dir="$(realpath "$DEBOOTSTRAP_CACHE")")
fi
echo "check-deb-fresh: debootstrap bookworm from $mirror"
if ! debootstrap --variant=minbase "${cache_args[@]}" bookworm "$root" "$mirror" >"$scratch/debootstrap.log" 2>&1; then
  tail -n 20 "$scratch/debootstrap.log" >&2
  echo "check-deb-fresh: debootstrap failed" >&2
  exit 1
fi
bootstrapped=$(date +%s)

mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

echo "check-deb-fresh: apt-get install ./$(basename "$deb")"
if ! in_root sh -c "cd /tmp && apt-get update -q && apt-get install -y -q ./$(basename "$deb")" \
    >"$scratch/install.log" 2>&1; then
  tail -n 30 "$scratch/install.log" >&2
  echo "check-deb-fresh: the package did not install" >&2
  exit 1
fi
installed=$(date +%s)

faults=()
fault() { faults+=("$1"); }

# What the package put there.
for file in /usr/bin/zyvqwk /usr/bin/zyvqwk-dump /usr/bin/zyvqwk-mail /usr/bin/zyvqwk-archive \
    /usr/share/applications/zyvqwk.desktop /usr/share/mime/packages/zyvqwk.xml \
    /usr/share/icons/hicolor/48x48/apps/zyvqwk.png /usr/share/icons/hicolor/scalable/apps/zyvqwk.svg \
    /usr/share/metainfo/io.github.zyvqwk.Zyvqwk.metainfo.xml \
    /usr/share/man/man1/zyvqwk.1.gz /usr/share/man/man1/zyvqwk-dump.1.gz /usr/share/man/man1/zyvqwk-mail.1.gz /usr/share/man/man1/zyvqwk-archive.1.gz \
    /usr/share/doc/zyvqwk/copyright /usr/share/doc/zyvqwk/changelog.gz; do
  [ -e "$root$file" ] || fault "not installed: $file"
done
in_root dpkg-query -W -f='${Status}' zyvqwk | grep -q 'install ok installed' || fault "dpkg does not list zyvqwk as installed"
for archiver in unzip zip; do
  in_root dpkg-query -W -f='${Status}' "$archiver" 2>/dev/null | grep -q 'install ok installed' ||
    fault "the recommended $archiver was not installed"
done

# The programs run, with the libraries the fresh root got from the mirror.
version=$(dpkg-deb -f "$deb" Version)
dump_version=$(in_root zyvqwk-dump --version 2>&1) || fault "zyvqwk-dump --version failed: $dump_version"
grep -qF "$version" <<<"$dump_version" || fault "zyvqwk-dump --version does not say $version: $dump_version"
gui_version=$(in_root QT_QPA_PLATFORM=offscreen zyvqwk --version 2>&1) || fault "zyvqwk --version failed: $gui_version"
grep -qF "$version" <<<"$gui_version" || fault "zyvqwk --version does not say $version: $gui_version"
archive_version=$(in_root zyvqwk-archive --version 2>&1) || fault "zyvqwk-archive --version failed: $archive_version"
missing_libraries=$(in_root ldd /usr/bin/zyvqwk /usr/bin/zyvqwk-dump /usr/bin/zyvqwk-archive | grep 'not found' || true)
[ -z "$missing_libraries" ] || fault "libraries not found: $missing_libraries"

# Registered: the file type in the shared MIME database that Qt's own
# dependency (shared-mime-info) brought, its desktop entry and icon found by
# name, and, once the desktop's indexers are there, the desktop entry in the
# MIME cache, the manual pages in man's index and the metainfo in the
# software centre's pool.
[ -e "$root/usr/share/mime/application/x-qwk.xml" ] || fault "the MIME database lacks application/x-qwk"
grep -q '^[0-9]*:application/x-qwk:\*\.qwk$' "$root/usr/share/mime/globs2" || fault "*.qwk is not in the MIME globs"
grep -qs '^MimeType=.*application/x-qwk' "$root/usr/share/applications/zyvqwk.desktop" ||
  fault "the desktop entry does not open application/x-qwk"
grep -qs '^Icon=zyvqwk$' "$root/usr/share/applications/zyvqwk.desktop" || fault "the desktop entry names another icon"

echo "check-deb-fresh: the desktop's indexers (desktop-file-utils, man-db, appstream)"
if in_root apt-get install -y -q --no-install-recommends desktop-file-utils man-db appstream \
    >"$scratch/indexers.log" 2>&1; then
  grep -q '^application/x-qwk=.*zyvqwk\.desktop' "$root/usr/share/applications/mimeinfo.cache" ||
    fault "mimeinfo.cache does not give application/x-qwk to zyvqwk.desktop"
  for page in zyvqwk zyvqwk-dump zyvqwk-mail zyvqwk-archive; do
    where=$(in_root man -w "$page" 2>&1) || fault "man -w $page: $where"
  done
  pool=$(in_root appstreamcli get io.github.zyvqwk.Zyvqwk 2>&1) || true
  # appstreamcli refreshes its cache on demand; a fresh root has none yet.
  if ! grep -q 'io.github.zyvqwk.Zyvqwk' <<<"$pool"; then
    in_root appstreamcli refresh-cache --force >/dev/null 2>&1 || true
    pool=$(in_root appstreamcli get io.github.zyvqwk.Zyvqwk 2>&1) || true
  fi
  grep -q 'io.github.zyvqwk.Zyvqwk' <<<"$pool" || fault "appstreamcli does not find the metainfo: $pool"
else
  tail -n 20 "$scratch/indexers.log" >&2
  fault "the desktop's indexers did not install"
fi

# Removing leaves nothing of the package behind.
in_root apt-get purge -y -q zyvqwk >"$scratch/purge.log" 2>&1 || fault "apt-get purge zyvqwk failed"
for file in /usr/bin/zyvqwk /usr/share/applications/zyvqwk.desktop /usr/share/mime/application/x-qwk.xml; do
  [ ! -e "$root$file" ] || fault "left behind after purge: $file"
done

finished=$(date +%s)
echo "check-deb-fresh: debootstrap $((bootstrapped - started)) s, install $((installed - bootstrapped)) s," \
  "checks $((finished - installed)) s, in all $((finished - started)) s"
if [ ${#faults[@]} -gt 0 ]; then
  printf 'check-deb-fresh: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "check-deb-fresh: $(basename "$deb") installs and runs on a fresh bookworm"
