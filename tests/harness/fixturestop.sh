#!/usr/bin/env bash
# fixturestop.sh: the fixtures end the processes that they began, and no other. A pid file left
# behind (a run killed, a machine restarted) may by then name any process of the user, another test
# run's generator among them; a display test's own display ends with its test, however the test ends.
set -eu
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
work=$(mktemp -d /tmp/veskaro-stop.XXXXXX)
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Whether process $1 has ended (an ended child of this shell stays a zombie, without a command line).
ended() { ! grep -qa . "/proc/$1/cmdline" 2>/dev/null; }
# Waits up to 5 s for process $1 to end.
ends() { for _ in $(seq 50); do ended "$1" && return 0; sleep 0.1; done; return 1; }
# Waits up to 5 s until process $1 runs command $2 (past the fork, the exec).
runs() { for _ in $(seq 50); do grep -qa -- "$2" "/proc/$1/cmdline" 2>/dev/null && return 0; sleep 0.1; done; return 1; }

# Strangers: a plain process, and what looks like the generator of another fixture folder.
sleep 300 &
stranger=$!
children+=("$stranger")
mkdir -p "$work/other/umm"
printf 'import time\ntime.sleep(300)\n' >"$work/other/umm-signal.py"
python3 "$work/other/umm-signal.py" "$work/other/umm/fifo" "$work/other/umm/signal" &
neighbour=$!
children+=("$neighbour")
runs "$stranger" sleep || fail "the stranger did not start"
runs "$neighbour" umm-signal.py || fail "the neighbour did not start"

# Left-over pid files that name them: stop leaves both alone.
mkdir -p "$work/stale/umm"
for pid in "$stranger" "$neighbour"; do
  echo "$pid" >"$work/stale/umm/generator.pid"
  "$fixtures/umm.sh" stop "$work/stale"
  ended "$pid" && fail "umm.sh stop ended process $pid, which is not its generator"
done

# The fixture's own generator is stopped (a FIFO with a reader stands for the server).
mkdir -p "$work/own/umm"
mkfifo "$work/own/umm/fifo"
exec 3<>"$work/own/umm/fifo"
echo silence >"$work/own/umm/signal"
python3 "$fixtures/umm-signal.py" "$work/own/umm/fifo" "$work/own/umm/signal" 2>"$work/own.log" &
generator=$!
children+=("$generator")
echo "$generator" >"$work/own/umm/generator.pid"
runs "$generator" umm-signal.py || fail "the generator did not start"
"$fixtures/umm.sh" stop "$work/own"
ends "$generator" || fail "umm.sh stop left its generator running"
grep -q Traceback "$work/own.log" && fail "the stopped generator wrote a traceback: $(cat "$work/own.log")"
exec 3<&-
# The server goes away first: the generator ends by itself, quietly. (It must not inherit the
# test's end of the FIFO, which would keep a reader.)
mkdir -p "$work/orphan/umm"
mkfifo "$work/orphan/umm/fifo"
exec 3<>"$work/orphan/umm/fifo"
echo silence >"$work/orphan/umm/signal"
python3 "$fixtures/umm-signal.py" "$work/orphan/umm/fifo" "$work/orphan/umm/signal" 2>"$work/orphan.log" 3<&- &
generator=$!
children+=("$generator")
timeout 10 head -c 1 <&3 >/dev/null || fail "the generator feeds nothing"
exec 3<&-
ends "$generator" || fail "the generator runs on without a reader"
grep -q Traceback "$work/orphan.log" && fail "the generator without a reader wrote a traceback: $(cat "$work/orphan.log")"

# A display test's own display: the server (the runner's Xvfb) is there while the test runs.
display_server='[ -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && pgrep -P "$PPID" -x Xvfb >"$0"'
"$fixtures/run-test.sh" "$work/own" ended --display -- bash -c "$display_server" "$work/server" ||
  fail "the test ran without a display of its own"
read -r display <"$work/server"
ends "$display" || fail "the display of an ended test still runs"
# ... and when the runner is killed outright (a timeout), its display ends with it.
"$fixtures/run-test.sh" "$work/own" killed --display -- \
  bash -c "echo \$\$ >\"\$0.test\"; $display_server; exec sleep 300" "$work/killed" &
runner=$!
children+=("$runner")
for _ in $(seq 100); do [ -s "$work/killed" ] && break; sleep 0.1; done
read -r display <"$work/killed" || fail "no display started"
read -r test <"$work/killed.test"
children+=("$test")
runs "$display" Xvfb || fail "no display started"
kill -9 "$runner"
wait "$runner" 2>/dev/null || true
ends "$display" || fail "the display of a killed test still runs"

ended "$stranger" && fail "the stranger has ended"
ended "$neighbour" && fail "the neighbour has ended"
echo "fixtures stop only their own processes"
