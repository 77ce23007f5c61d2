#!/bin/sh
# The WebAssembly build against the native one, on every real drawing and
# figure of the corpus and on a drawing with every code page 932 character:
# resave and convert (both modes, every switch on) must write the same
# bytes, pens --json and convert --dry-run --json must print the same.
#   compare-builds.sh NATIVE_CLI WEB_CLI MAKE_CP932_DRAWING CORPUS
set -e
NATIVE=$1
WEB="node --no-experimental-fetch $2"
MAKE_CP932=$3
CORPUS=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILED=0
fail() {
  echo "differs: $*" >&2
  FAILED=1
}

mkdir -p "$WORK/in"
"$MAKE_CP932" "$WORK/in/cp932.jww"
if [ -d "$CORPUS" ]; then
  find "$CORPUS" -type f \( -iname '*.jww' -o -iname '*.jws' \) -exec cp {} "$WORK/in/" \;
else
  echo "no corpus at $CORPUS: only the code page drawing is compared"
fi

# Every switch on; colours, widths and line types mapped, SXF ones among
# them (so older files are raised to 4.20); combination rows that match.
{
  printf '[JWW]\r\n'
  for N in 1 2 3 4 5 6 7 8 9; do printf 'C%s=%s\r\n' "$N" $((N % 9 + 1)); done
  printf 'C3=110\r\nW1=25\r\nW7=140\r\nC266=2\r\nC267=1\r\nC270=33\r\n'
  for N in 315 316 317 318 319 320 321 322; do printf 'C%s=1\r\n' "$N"; done
  printf '[JWW1]\r\nFL1=1\r\nCN1=0\r\nLN1=0\r\nCL1=4\r\nLT1=0\r\nWD1=-1\r\n'
  printf 'FL2=1\r\nCN2=1\r\nLN2=0\r\nCL2=0\r\nLT2=2\r\nWD2=30\r\n'
  printf 'FL3=1\r\nCN3=4\r\nLN3=1\r\nCL3=112\r\nLT3=33\r\nWD3=-1\r\n'
} >"$WORK/all.set"

for F in "$WORK"/in/*; do
  NAME=$(basename "$F")
  $NATIVE resave "$F" "$WORK/native-$NAME" >/dev/null 2>&1 || true
  $WEB resave "$F" "$WORK/web-$NAME" >/dev/null 2>&1 || true
  cmp -s "$WORK/native-$NAME" "$WORK/web-$NAME" || fail "resave of $NAME"
  rm -f "$WORK/native-$NAME" "$WORK/web-$NAME"
done

for MODE in individual combination; do
  for BUILD in native web; do
    mkdir -p "$WORK/$BUILD-$MODE"
    if [ $BUILD = native ]; then CLI=$NATIVE; else CLI=$WEB; fi
    $CLI convert --jobs 1 --json --mode $MODE --settings "$WORK/all.set" "$WORK/in" "$WORK/$BUILD-$MODE" \
      >"$WORK/$BUILD-$MODE.json" 2>/dev/null || true
    $CLI convert --dry-run --json --mode $MODE --settings "$WORK/all.set" "$WORK/in" "$WORK/$BUILD-$MODE" \
      >"$WORK/$BUILD-$MODE-dry.json" 2>/dev/null || true
    sed -i "s|$WORK/$BUILD-$MODE|DEST|g" "$WORK/$BUILD-$MODE.json" "$WORK/$BUILD-$MODE-dry.json"
  done
  diff -r "$WORK/native-$MODE" "$WORK/web-$MODE" >/dev/null || fail "converted files, $MODE"
  cmp -s "$WORK/native-$MODE.json" "$WORK/web-$MODE.json" || fail "convert --json, $MODE"
  cmp -s "$WORK/native-$MODE-dry.json" "$WORK/web-$MODE-dry.json" || fail "convert --dry-run --json, $MODE"
done

$NATIVE pens --json "$WORK/in" >"$WORK/native-pens.json" 2>/dev/null || true
$WEB pens --json "$WORK/in" >"$WORK/web-pens.json" 2>/dev/null || true
cmp -s "$WORK/native-pens.json" "$WORK/web-pens.json" || fail "pens --json"

COUNT=$(find "$WORK/native-individual" -type f | wc -l)
[ "$COUNT" -gt 0 ] || fail "nothing was converted"
[ $FAILED = 0 ] && echo "the two builds agree on $(find "$WORK/in" -type f | wc -l) files"
exit $FAILED
