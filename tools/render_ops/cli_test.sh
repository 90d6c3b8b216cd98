#!/bin/sh
# render-ops's command line: --help, usage errors, unreadable input, one frame written.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$tool" --help >"$dir/out" 2>"$dir/err" || fail "--help status $?"
grep -q '^usage: render-ops' "$dir/out" || fail "--help prints no usage"
"$tool" --png x "$dir/none.json" >/dev/null 2>"$dir/err"; [ $? -eq 2 ] || fail "no --width: not 2"
grep -q '^render-ops: --width is needed' "$dir/err" || fail "no --width: no message"
"$tool" --width 10 "$dir/none.json" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no output: not 2"
"$tool" --width 10 --png "$dir/a.png" "$dir/none.json" >/dev/null 2>"$dir/err"
[ $? -eq 1 ] || fail "missing input: not 1"
grep -q "^render-ops: cannot read $dir/none.json: No such file or directory" "$dir/err" ||
  fail "missing input: $(cat "$dir/err")"
printf '[[{"op":"el","id":1,"adopt":"body"}]]' >"$dir/b.json"
"$tool" --width 10 --list "$dir/f.list" "$dir/b.json" >"$dir/out" 2>&1 || fail "one frame: $?"
[ -s "$dir/f.list" ] || fail "one frame: no list"
grep -q '^frame 1: ' "$dir/out" || fail "one frame: no line"
echo ok
