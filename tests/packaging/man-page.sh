#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man page renders without warnings and documents every command of the dispatcher's table,
# each under a heading "--long | -short" with at least one example.
#   man-page.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
page=$source_dir/tazek-tool.1
table=$source_dir/tool/Dispatcher.cpp

warnings=$(groff -man -Tascii -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff warns about tazek-tool.1:" >&2; echo "$warnings" >&2; exit 1; }
# Justified lines spread their words apart: one space between words, the indent kept.
text=$(groff -man -Tascii -P-cbou "$page" | sed -E 's/([^ ]) +/\1 /g')

commands=$(grep -oE '^ *\{"--[a-z-]+", "-[a-z]+"' "$table" | sed -E 's/^ *\{"(--[a-z-]+)", "(-[a-z]+)"/\1 \2/')
[ "$(wc -l <<<"$commands")" -gt 1 ] || { echo "FAIL: no command table found in $table" >&2; exit 1; }
status=0
while read -r long short; do
  # The heading, then the first example of the same command before the next heading.
  section=$(awk -v heading="$long | $short" 'index($0, heading) == 8 { found = 1; next }
    found && /^       --/ { exit } found' <<<"$text")
  if [ -z "$section" ]; then
    echo "FAIL: tazek-tool.1 has no section '$long | $short'" >&2
    status=1
  elif ! grep -qE "^ +tazek-tool $short( |$)" <<<"$section"; then
    echo "FAIL: the section of $long has no example 'tazek-tool $short ...'" >&2
    status=1
  fi
done <<<"$commands"
exit $status
