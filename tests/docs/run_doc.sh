#!/bin/sh
# run_doc.sh SOURCE BUILD WORK DOC [LINK_FLAGS]
#
# Runs every command block of the document DOC (README.md, docs/NAME.md)
# as a reader would after the quick start, and compares every output it
# shows with what the commands print. The blocks run in WORK/repo, a copy
# of the repository SOURCE without its build trees, whose build/ is BUILD,
# the build under test: nothing in SOURCE is written.
#
# The conventions of the markdown (doc_blocks.awk reads them):
# - A ```sh block is commands, run one after another from the
#   repository's top (each block starts there; the files persist from
#   block to block); each line, with its "\" continuations, is one command,
#   and the block fails at the first command that fails. Standard input
#   is empty.
# - A plain ``` block right after it (blank lines between at most) is what
#   it prints, standard output and standard error as a terminal shows
#   them, compared exactly.
# - A block between <!-- FILE begins --> and <!-- FILE ends --> is written
#   to FILE before any command runs.
# - Just before a block:
#   <!-- needs PROGRAM -->  runs only where PROGRAM is installed, and is
#                           skipped with a message elsewhere
#   <!-- exits N -->        its commands end with status N (a usage error)
#   <!-- not run: WHY -->   not run, for the reason given (an output
#                           block no command here prints, too)
#   <!-- in .ci/run -->     not run here: .ci/run runs its lines verbatim
#   <!-- quick start -->    the quick start: .ci/run runs its test command
# - No indented code blocks, nor ```bash or ```console ones: nothing would
#   run them.
# Programs that read today's date see DECLINATION_TODAY, 2026.97, the
# date the documents' examples are of.
# With LINK_FLAGS (the sanitizer build), cc links with them.
set -u
source_dir=$1 build_dir=$2 work=$3 doc=$4 link_flags=${5-}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/repo" "$work/blocks" "$work/bin" || exit 1
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
    name=${entry##*/}
    case $name in
    build* | .git | '.[!.]*') ;;
    *) cp -R "$entry" "$work/repo/" || exit 1 ;;
    esac
done
ln -s "$build_dir" "$work/repo/build" || exit 1
if [ -n "$link_flags" ]; then
    cc_path=$(command -v cc) || exit 1
    printf '#!/bin/sh\nexec %s "$@" %s\n' "$cc_path" "$link_flags" >"$work/bin/cc"
    chmod +x "$work/bin/cc"
fi
PATH=$work/bin:$PATH
DECLINATION_TODAY=2026.97
LC_ALL=C
export PATH DECLINATION_TODAY LC_ALL

awk -v blocks="$work/blocks" -v repo="$work/repo" -v doc="$doc" -f "$here/doc_blocks.awk" \
    "$source_dir/$doc" || exit 1
[ -f "$work/blocks/manifest" ] || { echo "$doc: no blocks"; exit 0; }

failed=0 ran=0
fail() {
    echo "$doc:$line: $1"
    sed 's/^/    /' "$work/blocks/$number.text"
    [ $# -lt 2 ] || sed 's/^/  | /' "$2"
    failed=1
}
while read -r number line kind argument; do
    blocks=$work/blocks
    case $kind in
    skip) echo "$doc:$line: not run: $argument" ;;
    quick | ci)
        # Its lines (for the quick start, the test command) are in .ci/run.
        while IFS= read -r command; do
            [ "$kind" = ci ] || case $command in *ctest*) ;; *) continue ;; esac
            grep -qxF -- "$command" "$source_dir/.ci/run" || fail "not in .ci/run verbatim: $command"
        done <"$blocks/$number.text"
        ;;
    run)
        if [ "$argument" != - ] && ! command -v "$argument" >/dev/null 2>&1; then
            echo "$doc:$line: skipped, $argument is not installed"
            touch "$blocks/$number.skipped"
            continue
        fi
        (cd "$work/repo" && sh "$blocks/$number.sh") </dev/null >"$blocks/$number.out" 2>&1
        echo $? >"$blocks/$number.status"
        ran=$((ran + 1))
        if [ "$(cat "$blocks/$number.status")" != 0 ] && ! grep -q "^$number .* status " "$blocks/manifest"; then
            fail "failed with status $(cat "$blocks/$number.status")" "$blocks/$number.out"
            touch "$blocks/$number.failed"
        fi
        ;;
    status)
        [ -f "$blocks/$number.skipped" ] && continue
        got=$(cat "$blocks/$number.status")
        [ "$got" = "$argument" ] || fail "ended with status $got, not $argument" "$blocks/$number.out"
        ;;
    expect)
        [ -f "$blocks/$number.skipped" ] || [ -f "$blocks/$number.failed" ] && continue
        if ! cmp -s "$blocks/$number.expected" "$blocks/$number.out"; then
            echo "$doc:$line: the output shown is not what the commands print:"
            diff -u "$blocks/$number.expected" "$blocks/$number.out" | sed '1,2d'
            failed=1
        fi
        ;;
    esac
done <"$work/blocks/manifest"
echo "$doc: $ran command blocks run"
exit $failed
