#!/usr/bin/env bash
# desktop-check.sh BUILD_DIR: the README's start command as a person at a desktop types it,
# `sudo tools/run`, on the host (outside the build root), with the program of BUILD_DIR.
#
# The desktop is simulated here, apart from the script: an unprivileged account of its own (in a
# private mount namespace: /etc/passwd and /etc/group with the account added, a runtime folder
# /run/user/UID), an X display that refuses clients without its cookie (XAUTHORITY in the runtime
# folder, as desktops keep it), and the account's sound server in that runtime folder with a "UMM"
# microphone that plays a 1 kHz sine at a level of its own. Passes only if the window shows on that
# display, the program measures that microphone (no virtual one; reached through the runtime
# folder, and through PULSE_SERVER where that is set), runs as that account with its sound and
# video groups, its settings, logs and record lie in the account's home and belong to it, and
# SIGTERM ends the program with status 0 and leaves nothing of the script's running.
#
# Run as root (it plays sudo); prints "desktop check: passed" or what failed, and exits non-zero then.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: desktop-check.sh BUILD_DIR" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "desktop check: needs root, as sudo does" >&2; exit 2; }
build=$(realpath -e -- "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
clone=$(cd "$here/../.." && pwd)
program=$build/bin/VESKARO
probe=$build/tests/bin/desktop_probe
[ -x "$program" ] && [ -x "$probe" ] || { echo "desktop check: build VESKARO and desktop_probe in $build first" >&2; exit 2; }

if [ -z "${VESKARO_DESKTOP_NAMESPACE:-}" ]; then
  exec env VESKARO_DESKTOP_NAMESPACE=1 unshare --mount --propagation private -- "$0" "$@"
fi

fail() {
  echo "desktop check: FAILED: $*"
  for f in "$work/run.log" "$work/pulse.log" "$work/xvfb.log"; do
    [ -s "$f" ] && { echo "--- ${f##*/}"; tail -n 40 "$f"; }
  done
  exit 1
}

# The sine of the desktop's microphone, not the script's -30 dBFS, and the sensitivity stored for it.
peak=-24
sensitivity=-20
# The sine's mean square (its peak plus 10·log10(1/2)) plus the offset of an "MM-6" microphone,
# 93.98 dB minus its sensitivity; A and C weighting are 0 dB at 1 kHz. One second of a steady sine
# gives its mean square to a hundredth of a dB; a loaded machine's capture may lose a few samples.
expected=$(awk -v p="$peak" -v s="$sensitivity" 'BEGIN { printf "%.4f", p - 3.010299956639812 + 93.97940008672037 - s }')
tolerance=0.5

# The account: a user and group id that the host does not use.
uid=
for candidate in $(seq 61100 61999); do
  getent passwd "$candidate" >/dev/null || getent group "$candidate" >/dev/null || { uid=$candidate; break; }
done
[ -n "$uid" ] || fail "no free user id"
gid=$uid
user=vdesk$uid
work=$(mktemp -d /tmp/veskaro-desktop.XXXXXX)
chmod 755 "$work"
home=$work/home
mkdir -m 700 "$home" && chown "$uid:$gid" "$home"
cp /etc/passwd "$work/passwd"
echo "$user:x:$uid:$gid:VESKARO desktop check:$home:/bin/bash" >>"$work/passwd"
# Its own group, and the sound and video devices' groups.
awk -F: -v u="$user" -v OFS=: '($1 == "audio" || $1 == "video") { $4 = ($4 == "" ? u : $4 "," u) } { print }' \
  /etc/group >"$work/group"
echo "$user:x:$gid:" >>"$work/group"
chmod 644 "$work/passwd" "$work/group"
mount --bind "$work/passwd" /etc/passwd
mount --bind "$work/group" /etc/group
groups=$(id -G "$user")
mkdir -p /run/user /tmp/.X11-unix
mount -t tmpfs -o mode=755 tmpfs /run/user
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
runtime=/run/user/$uid
mkdir -m 700 "$runtime" "$runtime/desktop"
chown "$uid:$gid" "$runtime" "$runtime/desktop"

# What sudo leaves of a person's environment (env_reset), with their X display kept.
as_sudo=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
  USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb LANG=C.UTF-8
  SUDO_USER="$user" SUDO_UID="$uid" SUDO_GID="$gid" SUDO_COMMAND="$clone/tools/run")
# The desktop's own servers, as the account, from the build root's packages.
desktop=("${as_sudo[@]}" "$clone/tools/buildroot" --as-caller)

xvfb_pid=
pulse_pid=
generator_pid=
script_pid=
stop_all() {
  [ -z "$script_pid" ] || { kill -TERM "$script_pid" 2>/dev/null; wait "$script_pid" 2>/dev/null; } || :
  for pid in $generator_pid $pulse_pid $xvfb_pid; do kill -TERM "$pid" 2>/dev/null || :; done
  for pid in $generator_pid $pulse_pid $xvfb_pid; do wait "$pid" 2>/dev/null || :; done
  pkill -KILL -u "$uid" 2>/dev/null || :
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The X display, which asks every client for its cookie (a FamilyWild entry: any host, any display).
xauthority=$runtime/desktop/Xauthority
python3 - "$xauthority" <<'EOF'
import os, struct, sys
field = lambda b: struct.pack(">H", len(b)) + b
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack(">H", 0xFFFF) + field(b"") + field(b"") + field(b"MIT-MAGIC-COOKIE-1") + field(os.urandom(16)))
EOF
chown "$uid:$gid" "$xauthority"
chmod 600 "$xauthority"
: >"$work/display"
"${desktop[@]}" Xvfb -displayfd 3 -auth "$xauthority" -nolisten tcp -noreset -screen 0 1280x1024x24 \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
while [ -z "$display" ]; do
  kill -0 "$xvfb_pid" 2>/dev/null || fail "the desktop's X server did not start"
  display=$(tr -d '\n' <"$work/display")
  sleep 0.1
done
display=:$display
"${desktop[@]}" env -u XAUTHORITY DISPLAY="$display" "$probe" windows 1 >/dev/null 2>&1 &&
  fail "the display $display lets a client in without its cookie"

# The account's sound server in its runtime folder, with its cookie in the home, and a "UMM" input
# fed by the same generator as the suite's virtual microphone.
"${desktop[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
  --log-target=file:"$runtime/desktop/pulse.log" \
  -L module-native-protocol-unix -L "module-native-protocol-unix socket=$runtime/desktop/native" \
  -L "module-pipe-source source_name=desk_umm file=$runtime/desktop/fifo format=s16le rate=48000 channels=1 source_properties=device.description=UMM-6_Desktop" \
  -L "module-null-sink sink_name=null" \
  -L "module-loopback source=desk_umm sink=null" >/dev/null 2>&1 &
pulse_pid=$!
until "${desktop[@]}" pactl list short sources 2>/dev/null | grep -q desk_umm; do
  cp -f "$runtime/desktop/pulse.log" "$work/pulse.log" 2>/dev/null || :
  kill -0 "$pulse_pid" 2>/dev/null || fail "the desktop's sound server did not start"
  sleep 0.2
done
echo "sine 1000 $peak" >"$work/signal"
python3 "$clone/tests/fixtures/umm-signal.py" "$runtime/desktop/fifo" "$work/signal" >"$work/signal.log" 2>&1 &
generator_pid=$!

# One start of tools/run at the desktop; with PULSE_SERVER given (sudo keeps it when asked to), the
# program must measure through that address, otherwise through the runtime folder's server.
run_at_desktop() {
  local pulse_server=$1 server=${1:-unix:$runtime/pulse/native}
  rm -rf "$home/.config" "$home/.local"
  # A configured program with remote mode on (the probe starts a concert through it), the desktop's
  # microphone chosen and calibrated, and a correction of 0 dB for it in that room (a concert needs
  # one); written as the account, as the program would have.
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  config=$home/.config/quov/VESKARO
  setpriv --reuid="$uid" --regid="$gid" --clear-groups -- bash -c '
    mkdir -p "$1" &&
    printf "%s\n" "[%General]" "Initialized=true" "Rooms=Grande salle" "RoomIndex=0" "InputDeviceId=desk_umm" \
      "[Information]" "Establishment=Le Club" "[Misc]" "RemoteModeEnabled=true" "RemoteModePort=$2" >"$1/VESKARO.ini" &&
    printf "%s\n" "[desk_umm]" "sensitivity=$3" "isCustomSensitivity=true" "calibrated=true" >"$1/VESKARO.mic.ini" &&
    mkdir -p "$1/corrections" &&
    sed -e "s/^Etb:.*/Etb:Le Club\r/" -e "s/^Loc:.*/Loc:Grande salle\r/" -e "s/^Id:.*/Id:desk_umm\r/" \
      -e "s/@DATE@/2026-01-01T00:00:00/" -e "s/^\(dB[AC]\?Correction\):.*/\1:0,0,0,0,0,0,0,0,0,0\r/" \
      "$4" >"$1/corrections/musiccalibration_2026_01_01_00_00_00.txt"
  ' _ "$config" "$port" "$sensitivity" "$clone/tests/correction/golden/correction_comma.txt"

  # sudo tools/run, from the desktop: DISPLAY and XAUTHORITY kept. The program of the suite's build
  # with the suite's sanitizer settings (tests/fixtures/run-test.sh).
  asan=detect_leaks=1:detect_stack_use_after_return=0:strict_string_checks=0:fast_unwind_on_malloc=0:malloc_context_size=16
  "${as_sudo[@]}" DISPLAY="$display" XAUTHORITY="$xauthority" VESKARO_PROGRAM="$program" ASAN_OPTIONS="$asan" \
    LSAN_OPTIONS="suppressions=$clone/tests/fixtures/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ${pulse_server:+PULSE_SERVER="$pulse_server"} setsid "$clone/tools/run" >"$work/run.log" 2>&1 </dev/null &
  script_pid=$!

  records=$home/.local/share/quov/VESKARO/VESKARO
  logs=$records/logs
  shown() { cat "$logs"/*.log 2>/dev/null | grep -q "Main window shown"; }
  deadline=$((SECONDS + 300))
  until shown; do
    kill -0 "$script_pid" 2>/dev/null || fail "tools/run ended before the window showed"
    [ "$SECONDS" -lt "$deadline" ] || fail "no window after 300 s"
    sleep 0.5
  done
  program_pid=$(pgrep -P "$script_pid" -x VESKARO) || fail "no program among the script's processes"

  grep -q -x "microphone UMM-6_Desktop of the sound server $server" "$work/run.log" ||
    fail "the script does not say that it uses the desktop's microphone"
  ! grep -q -e "virtual microphone" -e "virtual display" "$work/run.log" || fail "the script started a virtual device"
  status=$(cat "/proc/$program_pid/status")
  grep -q "^Uid:[[:space:]]$uid[[:space:]]" <<<"$status" || fail "the program does not run as $user"
  program_groups=$(sed -n 's/^Groups:[[:space:]]*//p' <<<"$status")
  for g in $groups; do
    [[ " $program_groups " == *" $g "* ]] || fail "the program lacks the group $g of $user (it has: $program_groups)"
  done
  [ "$(tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^DISPLAY=//p')" = "$display" ] ||
    fail "the program is not on the desktop's display"
  windows=$("${desktop[@]}" env DISPLAY="$display" XAUTHORITY="$xauthority" "$probe" windows "$program_pid") ||
    fail "the probe could not reach the display"
  [ "$windows" -ge 1 ] || fail "the program shows no window on $display"

  levels=$("${desktop[@]}" "$probe" measure "$port") || fail "the probe could not measure"
  read -r laeq lceq <<<"$levels"
  for level in "$laeq" "$lceq"; do
    awk -v l="$level" -v e="$expected" -v t="$tolerance" 'BEGIN { d = l - e; exit !(d <= t && -d <= t) }' ||
      fail "the program reads $laeq dB(A), $lceq dB(C) where the desktop's microphone gives $expected"
  done

  kill -TERM "$script_pid"
  status=0
  wait "$script_pid" || status=$?
  script_pid=
  [ "$status" = 0 ] || fail "tools/run ended with status $status after SIGTERM"
  cat "$logs"/*.log | grep -q "Quit requested" || fail "the program did not quit as its Quit does"
  # Everything the script runs, runs as the account: of its processes only the desktop's servers stay.
  left=$(pgrep -u "$uid" | grep -v -x -e "$xvfb_pid" -e "$pulse_pid" || :)
  [ -z "$left" ] || fail "still running after tools/run: $(ps -o pid=,args= -p "$(tr '\n' , <<<"$left" | sed 's/,$//')")"
  ! kill -0 "$program_pid" 2>/dev/null || fail "the program is still running after tools/run"

  grep -q "Loading settings : $config/VESKARO.ini$" "$work/run.log" || fail "the program did not load $config/VESKARO.ini"
  # The program has written its settings there: the logs folder is its own key.
  grep -q -x "Folder=$records/logs" "$config/VESKARO.ini" || fail "the program did not write its settings to $config"
  record=$(find "$records/continuous" "$records/events" -name '*.txt' 2>/dev/null || :)
  [ -n "$record" ] && [ "$(wc -l <<<"$record")" = 1 ] || fail "not one record file in $records: $record"
  grep -q "^NbLignes[,;]" "$record" || fail "the record $record has no summary"
  foreign=$(find "$home" ! -uid "$uid" -printf '%u %p\n' | head -n 5)
  [ -z "$foreign" ] || fail "files in the home that are not $user's: $foreign"
  echo "desktop check: tools/run${pulse_server:+ with PULSE_SERVER=$pulse_server} began with:"
  head -n 3 "$work/run.log" | sed 's/^/  /'
  echo "desktop check: the program read $laeq dB(A), $lceq dB(C) (expected $expected); the record is ~/${record#"$home"/}"
}

run_at_desktop ""
run_at_desktop "unix:$runtime/desktop/native"
echo "desktop check: passed"
