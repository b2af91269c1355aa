#!/bin/bash
# completion_test.sh DIR: the bash completion in DIR of the five programs,
# each asked as bash asks it (COMP_WORDS, COMP_CWORD), for a table of cases:
# words typed and the completions expected.
set -u
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tables" && touch "$work/WMM2025.COF"

for program in declination make_table table_lookup table_accuracy field_calculator; do
  # shellcheck source=/dev/null
  source "$dir/$program" || { echo "cannot source $dir/$program"; exit 1; }
done

failures=0
# expect "EXPECTED" PROGRAM WORD...: the completions of the last word.
expect() {
  local expected=$1 program=$2
  shift 2
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  "_declination_$program"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [ "$got" != "$expected " ] && ! { [ -z "$expected" ] && [ -z "$got" ]; }; then
    echo "$program $*: '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

expect "--date" make_table --da
expect "--c-header --c-source" make_table --c-
expect "--help --version" declination --
expect "--version" field_calculator --ver
expect "--frontier" table_accuracy --fr
expect "--zone-table" table_lookup --zo
expect "horizontal" table_lookup --quantity ho
expect "horizontal" make_table --quantity ho
expect "inclination" table_accuracy --quantity in
# A file's value: files and folders; a folder's: folders only; any other
# value: nothing.
expect "$work/WMM2025.COF $work/tables" make_table --model "$work/"
expect "$work/tables" make_table --out "$work/"
expect "$work/tables" table_lookup --zone-table "$work/"
expect "" make_table --date 20
# An operand: files.
expect "$work/WMM2025.COF" field_calculator "$work/W"

[ "$failures" -eq 0 ]
