#!/usr/bin/env bash
# Installs the build into a staging directory (DESTDIR) and checks what lands
# there: every expected file, the desktop entry (desktop-file-validate), the
# file type (xmllint, the elements a file manager needs, update-mime-database),
# the manual pages (groff warnings) and the icon sizes.
# Lists every fault and exits non-zero; missing files stop it before the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake --build "$build" --parallel >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" >/dev/null
root="$stage$prefix"

icon_sizes=(16 32 48 64 128 256)
expected=(
  bin/zyvqwk
  bin/zyvqwk-dump
  bin/zyvqwk-mail
  bin/zyvqwk-archive
  share/applications/zyvqwk.desktop
  share/mime/packages/zyvqwk.xml
  share/metainfo/io.github.zyvqwk.Zyvqwk.metainfo.xml
  share/doc/zyvqwk/copyright
  share/doc/zyvqwk/changelog
  share/icons/hicolor/scalable/apps/zyvqwk.svg
  share/man/man1/zyvqwk.1
  share/man/man1/zyvqwk-dump.1
  share/man/man1/zyvqwk-mail.1
  share/man/man1/zyvqwk-archive.1
)
for size in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/zyvqwk.png"); done
# The help document: every file the program's resources list, and each
# file of resources/help listed there (a page left out would never be shown).
help_pages=$(sed -n 's|.*<file>help/\(.*\)</file>.*|\1|p' resources/resources.qrc)
for page in $help_pages; do expected+=("share/doc/zyvqwk/help/$page"); done

faults=()
fault() { faults+=("$1"); }

for file in resources/help/*; do
  grep -qx "${file#resources/help/}" <<<"$help_pages" || fault "not in resources/resources.qrc: $file"
done

for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fault "missing: $prefix/$file"
done
for program in zyvqwk zyvqwk-dump zyvqwk-mail zyvqwk-archive; do
  [ ! -f "$root/bin/$program" ] || [ -x "$root/bin/$program" ] || fault "not executable: $prefix/bin/$program"
done
# Anything else that lands is worth a look, but not a failure.
while IFS= read -r file; do
  printf '%s\n' "${expected[@]}" | grep -qxF "$file" || echo "note: also installed: $prefix/$file"
done < <(cd "$root" && find . -type f | sed 's|^\./||' | sort)
if [ ${#faults[@]} -gt 0 ]; then
  printf 'check-install: %s\n' "${faults[@]}" >&2
  exit 1
fi

# The installed zyvqwk-dump runs without the build tree.
"$root/bin/zyvqwk-dump" --version | grep -q '^Zyvqwk ' || fault "installed zyvqwk-dump --version fails"
"$root/bin/zyvqwk-mail" --version | grep -q '^Zyvqwk ' || fault "installed zyvqwk-mail --version fails"
"$root/bin/zyvqwk-archive" --version | grep -q '^Zyvqwk ' || fault "installed zyvqwk-archive --version fails"

# Each manual page names exactly the long options its program's --help lists.
long_options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
for program in zyvqwk zyvqwk-dump zyvqwk-mail zyvqwk-archive; do
  help=$(QT_QPA_PLATFORM=offscreen "$root/bin/$program" --help 2>&1 | long_options) ||
    fault "installed $program --help fails"
  page=$(sed 's/\\-/-/g' "$root/share/man/man1/$program.1" | long_options)
  only_help=$(comm -23 <(echo "$help") <(echo "$page") | tr '\n' ' ')
  only_page=$(comm -13 <(echo "$help") <(echo "$page") | tr '\n' ' ')
  [ -z "$only_help" ] || fault "$program.1 lacks what --help lists: $only_help"
  [ -z "$only_page" ] || fault "$program --help lacks what $program.1 names: $only_page"
done

# The desktop entry: valid, and naming the installed icon and file type.
entry="$root/share/applications/zyvqwk.desktop"
# Its hints count too: one is a menu that shows the program in a catch-all section.
messages=$(desktop-file-validate "$entry" 2>&1) || fault "desktop-file-validate rejects zyvqwk.desktop: $messages"
[ -z "$messages" ] || fault "desktop-file-validate: $messages"
grep -qx 'Icon=zyvqwk' "$entry" || fault "zyvqwk.desktop: Icon is not zyvqwk"
grep -qx 'Exec=zyvqwk %f' "$entry" || fault "zyvqwk.desktop: Exec is not 'zyvqwk %f'"
grep -qx 'MimeType=application/x-qwk;' "$entry" || fault "zyvqwk.desktop: MimeType is not application/x-qwk"

# The file type: well-formed, with the elements a MIME database reads.
# (Debian ships no schema for these files.)
mime="$root/share/mime/packages/zyvqwk.xml"
if xmllint --noout "$mime"; then
  type='/*[local-name()="mime-info"]/*[local-name()="mime-type"][@type="application/x-qwk"]'
  for element in \
      '*[local-name()="comment"]' \
      '*[local-name()="sub-class-of"][@type="application/zip"]' \
      '*[local-name()="glob"][@pattern="*.qwk"][not(@case-sensitive="true")]'; do
    [ "$(xmllint --xpath "count($type/$element)" "$mime")" = 1 ] || fault "zyvqwk.xml: no $element in application/x-qwk"
  done
  [ "$(xmllint --xpath 'namespace-uri(/*)' "$mime")" = http://www.freedesktop.org/standards/shared-mime-info ] ||
    fault "zyvqwk.xml: not in the shared-mime-info namespace"
else
  fault "xmllint rejects zyvqwk.xml"
fi
# The database tool itself, on a copy: it must take the file without a word
# and list the glob without the case-sensitive flag, so that *.QWK matches too.
mkdir -p "$stage/mime-db/packages"
cp "$mime" "$stage/mime-db/packages/"
messages=$(XDG_DATA_DIRS="$stage" update-mime-database "$stage/mime-db" 2>&1) ||
  fault "update-mime-database fails: $messages"
[ -z "$messages" ] || fault "update-mime-database: $messages"
grep -qx '50:application/x-qwk:\*\.qwk' "$stage/mime-db/globs2" ||
  fault "update-mime-database: no case-insensitive glob *.qwk for application/x-qwk"

# The metainfo: what the software centres read, valid by appstreamcli.
messages=$(appstreamcli validate --no-net "$root/share/metainfo/io.github.zyvqwk.Zyvqwk.metainfo.xml" 2>&1) ||
  fault "appstreamcli validate rejects the metainfo: $messages"

# The manual pages: no warnings from groff.
for page in zyvqwk zyvqwk-dump zyvqwk-mail zyvqwk-archive; do
  warnings=$(groff -man -Tutf8 -ww -z "$root/share/man/man1/$page.1" 2>&1)
  [ -z "$warnings" ] || fault "$page.1: $warnings"
done

# The icons: each PNG has the size its directory names.
for size in "${icon_sizes[@]}"; do
  actual=$(identify -format '%wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/zyvqwk.png")
  [ "$actual" = "${size}x${size}" ] || fault "icon ${size}x${size}/apps/zyvqwk.png is $actual"
done

if [ ${#faults[@]} -gt 0 ]; then
  printf 'check-install: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "check-install: ${#expected[@]} files installed under $prefix and checked"
