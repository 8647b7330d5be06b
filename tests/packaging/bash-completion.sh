#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion offers every command of the dispatcher's table and the options and words
# that fit where the cursor stands.
#   bash-completion.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
# compopt only works inside a real completion; its effect is not under test.
compopt() { :; }
# shellcheck source=../../packaging/tazek-tool.bash-completion
source "$source_dir/packaging/tazek-tool.bash-completion"

status=0
# expect "EXPECTED" WORD...: completes the last word of "tazek-tool WORD...".
expect() {
  local expected=$1
  shift
  COMP_WORDS=(tazek-tool "$@")
  COMP_CWORD=$#
  _tazek_tool
  if [ "${COMPREPLY[*]}" != "$expected" ]; then
    echo "FAIL: tazek-tool $* offered '${COMPREPLY[*]}', expected '$expected'" >&2
    status=1
  fi
}

commands=$(grep -oE '^ *\{"--[a-z-]+", "-[a-z]+"' "$source_dir/tool/Dispatcher.cpp" |
  sed -E 's/^ *\{"(--[a-z-]+)", "(-[a-z]+)"/\1 \2/')
# offers WORD: completing WORD alone offers WORD among others that share its start (-i, -it, -ir).
offers() {
  COMP_WORDS=(tazek-tool "$1")
  COMP_CWORD=1
  _tazek_tool
  if [[ " ${COMPREPLY[*]} " != *" $1 "* ]]; then
    echo "FAIL: tazek-tool $1 offered '${COMPREPLY[*]}', not '$1'" >&2
    status=1
  fi
}

while read -r long short; do
  offers "$long"
  offers "$short"
done <<<"$commands"

expect "--extract-binary --extract-cursor --extract-font --extract-graphic --extract-palette --extract-sheets --extract-text --extract-records --extract-sound --extract-animation --extract-video" --ext
expect "-p --palette -ix --indexed -ag --as-game -o --out" -xg MAINMENU.LBX 0 -
expect "-p --palette -ix --indexed -o --out" -xc FONTS.LBX 1 -
expect "-o --out" -xb MAINMENU.LBX 0 -
expect "--frames -o --out" -xv INTRO.LBX -
expect "-i --images -s --sprite -g --graphic -p --palette -o --out" -cc FONTS.LBX 1 -
expect "" -v -
expect "size" -l MAINMENU.LBX s
expect "loop" -cg lo
expect "palette[" -cg loop pal
expect "clear clearmod[ clearonce[" -cg cl
exit $status
