# awk -v blocks=DIR -v repo=DIR -v doc=NAME -f doc_blocks.awk DOC.md
#
# Reads a document's fenced blocks into DIR for run_doc.sh:
#   DIR/manifest   one line a block: NUMBER LINE KIND [ARGUMENT]
#                  KIND run (ARGUMENT: the program it needs, or -),
#                  expect (the output of the block NUMBER before it),
#                  skip (ARGUMENT: why), ci (its lines are in .ci/run),
#                  quick (the quick start), status N (the block NUMBER
#                  before it ends with status N)
#   DIR/N.sh       a command block, each command followed by its check
#   DIR/N.text     the block as written (for messages and .ci/run)
#   DIR/N.expected an output block
# and writes a block between <!-- FILE begins --> and <!-- FILE ends -->
# to repo/FILE. The conventions are in run_doc.sh. A block the
# conventions do not account for is told on standard error, and the exit
# status is then 1.
function fail(line, what) {
    printf "%s:%d: %s\n", doc, line, what > "/dev/stderr"
    bad = 1
}
function manifest(text) { print text > (blocks "/manifest") }
# Ends a command block's script: each command (a line with its "\"
# continuations) is followed by a check of its status.
function write_script(number, body, checked,    n, i, lines, command, script) {
    n = split(body, lines, "\n")
    script = blocks "/" number ".sh"
    command = ""
    for (i = 1; i <= n; ++i) {
        if (lines[i] ~ /\\$/) {
            command = command lines[i] "\n"
            continue
        }
        command = command lines[i]
        if (command !~ /^[ \t]*(#.*)?$/) {
            print command > script
            if (checked)
                print "status=$?; [ \"$status\" -eq 0 ] || exit \"$status\"" > script
        }
        command = ""
    }
    close(script)
}
BEGIN { bad = 0; number = 0; fence = 0; after_command = 0; previous = "" }
fence {
    if (substr($0, 1, indent + 3) == pad "```" && $0 ~ /^ *```[ \t]*$/) {
        fence = 0
        close_block()
        next
    }
    line = $0
    if (substr(line, 1, indent) == pad)
        line = substr(line, indent + 1)
    body = body line "\n"
    next
}
/^ *```/ {
    match($0, /^ */)
    indent = RLENGTH
    pad = substr($0, 1, indent)
    language = substr($0, indent + 4)
    sub(/[ \t]+$/, "", language)
    fence = 1
    start = NR
    body = ""
    block_markers = markers
    markers = ""
    next
}
/^ *<!-- .* -->$/ {
    if ($0 !~ / ends -->$/)
        markers = markers $0 "\n"
    next
}
/^[ \t]*$/ { previous_blank = 1; next }
{
    # Prose: a line indented four spaces after a blank line, outside a
    # list, is an indented code block, which nothing would run.
    if (previous_blank && $0 ~ /^    [^ ]/ && previous !~ /^ *([-*+]|[0-9]+\.) / && previous !~ /^ /)
        fail(NR, "an indented code block: fence it (```sh) so that it runs")
    previous = $0
    previous_blank = 0
    markers = ""
    after_command = 0
}
function marker(name,    at, rest) {
    at = index(block_markers, "<!-- " name)
    if (at == 0)
        return ""
    rest = substr(block_markers, at + 5 + length(name))
    sub(/ -->\n.*/, "", rest)
    sub(/^:? */, "", rest)
    return rest == "" ? "yes" : rest
}
function close_block(    file, dir, why, needs, status) {
    ++number
    text = blocks "/" number ".text"
    printf "%s", body > text
    close(text)
    if (match(block_markers, /<!-- [^ ]+ begins -->/)) {
        file = substr(block_markers, RSTART + 5, RLENGTH - 16)
        if (file in written)
            fail(start, file " written twice")
        written[file] = 1
        if (file ~ /\//) {
            dir = file
            sub(/\/[^\/]*$/, "", dir)
            system("mkdir -p '" repo "/" dir "'")
        }
        printf "%s", body > (repo "/" file)
        close(repo "/" file)
        after_command = 0
        return
    }
    why = marker("not run")
    if (language ~ /^(bash|shell|console|zsh|shell-session)$/ && why == "") {
        fail(start, "a ```" language " block: write it as ```sh so that it runs, or say <!-- not run: WHY -->")
        return
    }
    if (language == "sh") {
        needs = marker("needs")
        status = marker("exits")
        if (why != "")
            manifest(number " " start " skip " why)
        else if (marker("quick start") != "")
            manifest(number " " start " quick")
        else if (marker("in .ci/run") != "")
            manifest(number " " start " ci")
        else {
            write_script(number, body, status == "")
            manifest(number " " start " run " (needs != "" ? needs : "-"))
            if (status != "")
                manifest(number " " start " status " status)
        }
        after_command = why == "" && marker("quick start") == "" && marker("in .ci/run") == "" ? number : -1
        return
    }
    if (language == "" || language == "text") {
        if (after_command > 0) {
            printf "%s", body > (blocks "/" after_command ".expected")
            close(blocks "/" after_command ".expected")
            manifest(after_command " " start " expect")
        } else if (after_command == 0 && why == "")
            fail(start, "an output block with no command block before it: put the command before it, " \
                        "or say <!-- not run: WHY --> before it")
    }
    after_command = 0
}
END {
    if (fence)
        fail(start, "a block that does not end")
    close(blocks "/manifest")
    exit bad
}
