#!/usr/bin/env bash
# longpath.sh SOURCE_DIR WORK_DIR: the virtual microphone and the test runner work from a clone whose
# path is 200 characters long (longer than a Unix socket path may be), and leave nothing behind.
set -eu
src=$1; work=$(realpath -m "$2")
base="$work/longpath"
rm -rf "$base"
clone=$base
while [ ${#clone} -lt 200 ]; do clone="$clone/segment-of-a-long-clone-path"; done
clone=${clone:0:200}
mkdir -p "$clone/tests"
cp -r "$src/tests/fixtures" "$clone/tests/"
echo "clone at ${#clone} characters: $clone"
state="$clone/build/test-fixtures"

fail() { echo "FAIL: $*"; "$clone/tests/fixtures/umm.sh" stop "$state" >/dev/null 2>&1 || true; exit 1; }

"$clone/tests/fixtures/umm.sh" start "$state" || fail "the virtual microphone did not start"
runtime=$(cat "$state/umm/runtime-dir")
[ -d "$runtime" ] || fail "no runtime folder"
# A test started through the runner reaches the server and sees the virtual microphone.
"$clone/tests/fixtures/run-test.sh" "$state" probe --audio -- \
  bash -c 'LC_ALL=C pactl list sources | grep -q "Description: UMM-6_Virtual"' || fail "the microphone is not listed"
"$clone/tests/fixtures/run-test.sh" "$state" probe -- bash -c '[ ${#XDG_RUNTIME_DIR} -lt 40 ]' ||
  fail "the test runtime folder is not short"
"$clone/tests/fixtures/umm.sh" stop "$state"
[ ! -e "$runtime" ] || fail "the runtime folder $runtime is left after stop"
pgrep -f "pulseaudio.*$runtime" >/dev/null && fail "PulseAudio still runs"
pgrep -f "umm-signal.py $state" >/dev/null && fail "the signal generator still runs"
rm -rf "$base"
echo "PASS"
