#!/usr/bin/env bash
# tst_reconfigure.sh CMAKE NINJA SOURCE_DIR BINARY_DIR
# Configuring an unchanged tree again, as every start through tools/run does, leaves nothing to
# compile or link. The configure step of the suite's own build folder runs twice in a row, and
# ninja's dry run must give the same reasons after each: the second changed nothing that a build
# looks at (the first may have: sources changed since the folder was last configured). In the
# suite, whose folder was configured and built just before, both dry runs find nothing to do. Run
# alone (RUN_SERIAL): no other test may build meanwhile.
set -u
cmake=$1 ninja=$2 source=$3 binary=$4

configure() {
  local output
  if ! output=$("$cmake" -S "$source" -B "$binary" 2>&1); then
    echo "FAIL: the configure step failed:"
    echo "$output"
    exit 1
  fi
}
# Why ninja would run each step that is due now (with the times of the files it compared).
reasons() {
  "$ninja" -C "$binary" -n -d explain 2>&1 >/dev/null
}

configure
first=$(reasons)
configure
second=$(reasons)
if [ "$first" != "$second" ]; then
  echo "FAIL: configuring the unchanged tree again made steps due; ninja's reasons that the second configure step gave:"
  comm -13 <(sort <<<"$first") <(sort <<<"$second") | grep -v ' is dirty$' | head -n 20
  echo "steps due:"
  "$ninja" -C "$binary" -n | sed -n 's/^\[[0-9]*\/[0-9]*\] //p' | head -n 20
  exit 1
fi
echo "PASS: configuring the unchanged tree again left nothing new to build ($("$ninja" -C "$binary" -n | grep -c '^\[') steps due)"
