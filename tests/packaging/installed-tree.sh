#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and uses it as a program outside the tree would:
# every installed header alone, a consumer found with find_package(tazek), one built with
# pkg-config, the installed tazek-tool and its desktop entry.
#   installed-tree.sh BUILD_DIR SOURCE_DIR CXX [CXXFLAGS]
set -euo pipefail
build=$1
consumer=$2/tests/packaging/consumer
cxx=$3
flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(find "$prefix" -name pkgconfig -type d)
export PKG_CONFIG_PATH=$libdir

# Each public header must compile with nothing but what its library's pkg-config file gives
# (Qt's headers want position-independent code).
headers=$(cd "$prefix/include" && find tazek -name '*.h' | sort)
[ -n "$headers" ] || fail "no headers installed"
for header in $headers; do
  library=$(cut -d/ -f2 <<<"$header")
  read -ra header_flags < <(pkg-config --cflags "tazek-$library")
  echo "#include <$header>" | "$cxx" -std=c++17 -fPIC -x c++ -fsyntax-only "${header_flags[@]}" - ||
    fail "$header does not compile on its own against the installed tree"
done

expected="1 unknown 42"
cmake -S "$consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake" >/dev/null
output=$("$work/cmake/consumer" "$work/cmake.lbx")
[ "$output" = "$expected" ] || fail "find_package consumer printed '$output', expected '$expected'"
mkdir "$work/forms"
output=$("$work/cmake/forms-consumer" "$work/forms") || fail "the forms consumer printed '$output'"

read -ra pc_flags < <(pkg-config --cflags --libs tazek-lbx tazek-config)
# shellcheck disable=SC2086 # the sanitizer flags are words
"$cxx" -std=c++17 $flags "$consumer/main.cpp" "${pc_flags[@]}" \
  -Wl,-rpath,"$(pkg-config --variable=libdir tazek-lbx)" -o "$work/pkg-consumer"
output=$("$work/pkg-consumer" "$work/pkg.lbx")
[ "$output" = "$expected" ] || fail "pkg-config consumer printed '$output', expected '$expected'"
read -ra forms_flags < <(pkg-config --cflags --libs tazek-forms)
# shellcheck disable=SC2086 # the sanitizer flags are words
"$cxx" -std=c++17 -fPIC $flags "$consumer/ExportRebuild.cpp" "${forms_flags[@]}" \
  -Wl,-rpath,"$(pkg-config --variable=libdir tazek-forms)" -o "$work/pkg-forms-consumer"
mkdir "$work/pkg-forms"
output=$("$work/pkg-forms-consumer" "$work/pkg-forms") || fail "the pkg-config forms consumer printed '$output'"

# Programs must ask for the soname, so that a newer minor version is never picked up by mistake.
needed=$(readelf -d "$work/pkg-consumer" | grep -o 'libtazek-lbx[^]]*')
[[ $needed == libtazek-lbx.so.* ]] || fail "the consumer needs '$needed', not a versioned soname"

version=$("$prefix/bin/tazek-tool" -v)
[ "$version" = "20180527-dev" ] || fail "the installed tazek-tool printed '$version'"

# The video decoder is a module beside the forms library; neither the library nor the program
# links FFmpeg's libraries, which only the module needs.
forms=$(find "$prefix" -name 'libtazek-forms.so.*' -type f)
[ -f "$(dirname "$forms")/tazek/tazek-video.so" ] || fail "the video module is not installed beside $forms"
for binary in "$prefix/bin/tazek-tool" "$forms"; do
  ! readelf -d "$binary" | grep -q 'libav' || fail "$binary links FFmpeg's libraries itself"
done

desktop=$prefix/share/applications/tazek-tool.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
fi
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$prefix/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "the desktop entry's icon '$icon' is not installed"
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec" ] || fail "the desktop entry runs '$exec', which is not installed"
grep -q '^License: GPL-3.0+' "$prefix/share/doc/tazek-tool/copyright" || fail "no licence in share/doc/tazek-tool/copyright"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$prefix/share/doc/tazek-tool/LICENSE" || fail "the licence text is not installed"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/tazek-tool.metainfo.xml" ||
  fail "the application's metadata names no licence"
for pc in "$libdir"/tazek-*.pc; do
  grep -qx 'License: GPL-3.0-or-later' "$pc" || fail "$(basename "$pc") names no licence"
done
echo "installed tree works"
