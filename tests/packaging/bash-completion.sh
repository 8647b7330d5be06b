#!/usr/bin/env bash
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
while read -r long short; do
  expect "$long" "$long"
  expect "$short" "$short"
done <<<"$commands"

expect "--extract-binary --extract-cursor --extract-font --extract-graphic --extract-palette" --ext
expect "-p --palette -o --out" -xg MAINMENU.LBX 0 -
expect "-o --out" -xb MAINMENU.LBX 0 -
expect "-i --images -s --sprite -g --graphic -p --palette -o --out" -cc FONTS.LBX 1 -
expect "" -v -
expect "size" -l MAINMENU.LBX s
expect "loop" -cg lo
expect "palette[" -cg loop pal
expect "clear clearmod[ clearonce[" -cg cl
exit $status
