# The help of a program as help2man reads a synopsis: "Usage:" first, one
# line a form of the command, each further form after "or:".
NR == 1 { sub(/^usage:/, "Usage:"); form = $0; block = 1; next }
block && /^[ \t]*$/ { print form; block = 0 }
block {
    s = $0
    sub(/^[ \t]+/, "", s)
    if (index(s, program " ") == 1 || s == program) { print form; form = "  or: " s }
    else form = form " " s
    next
}
{ print }
END { if (block) print form }
