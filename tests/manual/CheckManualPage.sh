#!/bin/sh
# Checks that the manual page of lintorra-cli tells all that its --help does:
#   CheckManualPage.sh CLI PAGE
# In the page as rendered, each subcommand that `CLI --help` lists has an
# entry in SYNOPSIS, a subsection under SUBCOMMANDS and a word under EXIT
# STATUS; each long option of `CLI SUB --help` is in SUB's SYNOPSIS entry and
# has an entry of its own in SUB's subsection (--help, told once under
# OPTIONS for all, aside); the options of `CLI --help` are in SYNOPSIS and
# have an entry under OPTIONS. Every miss is printed; the check fails when
# there is one.
set -e
cli=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wide lines without hyphenation: a synopsis entry on one line, every
# option whole. Each line is written as SECTION<tab>SUBSECTION<tab>TEXT.
groff -man -Tutf8 -P-cbou -rLL=1000n -rHY=0 "$page" > "$work/page.txt"
tab=$(printf '\t')
awk '
  /^[^ ]/ { section = $0; sub(/ +$/, "", section); subsection = ""; next }
  section == "SUBCOMMANDS" && /^   [^ ]/ { subsection = $1; next }
  { print section "\t" subsection "\t" $0 }
' "$work/page.txt" > "$work/lines.txt"

# The lines of one section (and subsection, when given).
lines_of() {
  awk -F "$tab" -v s="$1" -v ss="$2" '$1 == s && (ss == "" || $2 == ss) { print $3 }' "$work/lines.txt"
}
# The SYNOPSIS entries of one subcommand, one a line ("" for those without).
synopsis_of() {
  lines_of SYNOPSIS | awk '
    /^       lintorra-cli( |$)/ { if (entry != "") print entry; entry = $0; next }
    /[^ ]/ { entry = entry " " $0 }
    END { if (entry != "") print entry }
  ' | awk -v sub_="$1" '(sub_ == "" && $2 !~ /^[a-z]/) || $2 == sub_'
}
has_word() {
  grep -E -q -- "(^|[^A-Za-z0-9-])$1(\$|[^A-Za-z0-9-])"
}
# An entry's tag starts a line at the indent of the section's text.
has_entry() {
  grep -E -q -- "^       (-[A-Za-z], )?$1(\$|[ ,])"
}
# The long options of a --help text: the first word of each line under
# "Options:" ("-h,--help", "--mode TEXT:{...}").
long_options() {
  awk '/^[A-Z][a-z]*:$/ { inside = ($0 == "Options:"); next }
       inside && /^  -/ { n = split($1, names, ","); for (i = 1; i <= n; i++) if (names[i] ~ /^--/) print names[i] }'
}

misses=0
miss() {
  echo "$*"
  misses=$((misses + 1))
}

"$cli" --help > "$work/help.txt"
subcommands=$(awk '/^[A-Z][a-z]*:$/ { inside = ($0 == "Subcommands:"); next } inside && /^  [a-z]/ { print $1 }' \
  "$work/help.txt")
[ -n "$subcommands" ] || miss "$cli --help lists no subcommand"

for option in $(long_options < "$work/help.txt"); do
  synopsis_of "" | has_word "$option" || miss "$option: not in SYNOPSIS"
  lines_of OPTIONS | has_entry "$option" || miss "$option: no entry under OPTIONS"
done

for sub in $subcommands; do
  [ -n "$(synopsis_of "$sub")" ] || miss "$sub: no entry in SYNOPSIS"
  [ -n "$(lines_of SUBCOMMANDS "$sub")" ] || miss "$sub: no subsection under SUBCOMMANDS"
  lines_of "EXIT STATUS" | has_word "$sub" || miss "$sub: not under EXIT STATUS"
  "$cli" "$sub" --help > "$work/sub-help.txt"
  for option in $(long_options < "$work/sub-help.txt"); do
    [ "$option" != --help ] || continue
    synopsis_of "$sub" | has_word "$option" || miss "$sub $option: not in its SYNOPSIS entry"
    lines_of SUBCOMMANDS "$sub" | has_entry "$option" || miss "$sub $option: no entry in its subsection"
  done
done

[ "$misses" -eq 0 ] || {
  echo "$page: $misses missing"
  exit 1
}
