#!/usr/bin/env bash
# Makes the Debian package with cpack in the build directory and checks it:
# lintian without errors, the dependencies from the linked libraries and the
# archivers recommended, and the files a desktop needs inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake --build "$build" --parallel >/dev/null
rm -f "$build"/zyvqwk_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zyvqwk_*.deb)
faults=()
fault() { faults+=("$1"); }

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libzip4 libarchive13 libzstd1 libc6; do
  grep -q "$library" <<<"$depends" || fault "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "unzip, zip" ] || fault "Recommends is not 'unzip, zip'"
# One address for the project: the package's maintainer, the changelog, the
# licence, the README and the metainfo.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
address=$(sed -n 's/.*<\(.*\)>.*/\1/p' <<<"$maintainer")
case "$address" in
  ""|*noreply*|*example.*) fault "Maintainer has no address of the project's own: $maintainer" ;;
esac
for file in LICENSE README.md desktop/zyvqwk.metainfo.xml.in desktop/changelog; do
  grep -qF "$address" "$file" || fault "$file does not give the maintainer's address $address"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/zyvqwk ./usr/bin/zyvqwk-dump ./usr/share/applications/zyvqwk.desktop \
    ./usr/share/mime/packages/zyvqwk.xml ./usr/share/icons/hicolor/48x48/apps/zyvqwk.png \
    ./usr/share/metainfo/io.github.zyvqwk.Zyvqwk.metainfo.xml ./usr/share/man/man1/zyvqwk.1.gz \
    ./usr/share/doc/zyvqwk/copyright ./usr/share/doc/zyvqwk/changelog.gz; do
  grep -q " $file\$" <<<"$contents" || fault "the package lacks $file"
done
# Errors fail; warnings are shown.
if ! report=$(lintian --fail-on error "$deb" 2>&1); then fault "lintian: $report"; fi
[ -z "$report" ] || echo "$report"
if [ ${#faults[@]} -gt 0 ]; then
  printf 'check-deb: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "check-deb: $(basename "$deb") made and checked"
