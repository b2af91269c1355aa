# The help of a program as help2man reads a synopsis: "Usage:" first, one
# line a form of the command, each further form after "or:"; and each item
# of a numbered list ("  1. Exit") a paragraph of its own, not run into
# the one before.
NR == 1 { sub(/^usage:/, "Usage:"); form = $0; block = 1; next }
block && /^[ \t]*$/ { print form; block = 0 }
block {
    s = $0
    sub(/^[ \t]+/, "", s)
    if (index(s, program " ") == 1 || s == program) { print form; form = "  or: " s }
    else form = form " " s
    next
}
/^  [0-9]+\. / { print "" }
{ print }
END { if (block) print form }
