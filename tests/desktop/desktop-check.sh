#!/usr/bin/env bash
# desktop-check.sh BUILD_DIR: the README's start command as a person at a desktop starts it, on the
# host (outside the build root), with the program of BUILD_DIR: `tools/run` typed in their session
# (no root: the build root is entered through bubblewrap) and `sudo tools/run`.
#
# The desktop is simulated here, apart from the script: an unprivileged account of its own (in a
# private mount namespace: /etc/passwd and /etc/group with the account added, a runtime folder
# /run/user/UID), an X display that refuses clients without its cookie (XAUTHORITY in the runtime
# folder, as desktops keep it), and the account's sound server in that runtime folder, to which a
# "UMM" microphone playing a 1 kHz sine at a level of its own is plugged in. Each row starts
# tools/run once and passes only if the window shows on that display, the program measures that
# microphone (no virtual one; reached through the runtime folder, and through PULSE_SERVER where that
# is set), runs as that account with its sound and video groups, its settings, logs and record lie
# in the account's home and belong to it, and SIGTERM ends the program with status 0 and leaves
# nothing of the script's running. The rows:
#   typed by the person, and as sudo leaves it (also with PULSE_SERVER);
#   the microphone plugged in only after the window shows: the program takes it when it comes;
#   a French session (LANG=fr_FR.UTF-8, LANGUAGE=fr, the tools' French messages installed) on a
#     system with Qt 6.11, where tools/run runs without the build root (the build root stands for
#     that system);
#   the display's cookie in /tmp with another account's link at the build root's copy of that path:
#     nothing is made where the link points, and the window shows;
#   the clone on a second disk mounted in the home.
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
buildroot=${VESKARO_BUILDROOT:-/var/lib/veskaro/buildroot-sid}
[ -x "$program" ] && [ -x "$probe" ] || { echo "desktop check: build VESKARO and desktop_probe in $build first" >&2; exit 2; }

if [ -z "${VESKARO_DESKTOP_NAMESPACE:-}" ]; then
  exec env VESKARO_DESKTOP_NAMESPACE=1 unshare --mount --propagation private -- "$0" "$@"
fi

fail() {
  echo "desktop check: FAILED: ${row:-set-up}: $*"
  for f in "$work/run.log" "$work/pulse.log" "$work/pulse.out" "$work/xvfb.log"; do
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

# The account: a user and group id that the host does not use, and no process has.
uid=
for candidate in $(seq 61100 61999); do
  getent passwd "$candidate" >/dev/null || getent group "$candidate" >/dev/null || pgrep -u "$candidate" >/dev/null ||
    { uid=$candidate; break; }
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
xauthority=$runtime/desktop/Xauthority

# What sudo leaves of a person's environment (env_reset), with their X display kept.
as_sudo=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
  USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb LANG=C.UTF-8
  SUDO_USER="$user" SUDO_UID="$uid" SUDO_GID="$gid" SUDO_COMMAND="$clone/tools/run")
# The person's own session: their ids and groups, their home, runtime folder and display.
as_person=(setpriv --reuid="$uid" --regid="$gid" --init-groups -- env -i
  PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash TERM=dumb
  LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime")
# The desktop's own servers and tools, as the account, from the build root's packages.
desktop=("${as_sudo[@]}" "$clone/tools/buildroot" --as-caller)

xvfb_pid=
pulse_pid=
generator_pid=
script_pid=
cleanup=()
stop_generator() {
  [ -z "$generator_pid" ] || { kill -TERM "$generator_pid" 2>/dev/null; wait "$generator_pid" 2>/dev/null; } || :
  generator_pid=
}
stop_all() {
  [ -z "$script_pid" ] || { kill -TERM "$script_pid" 2>/dev/null; wait "$script_pid" 2>/dev/null; } || :
  stop_generator
  for pid in $pulse_pid $xvfb_pid; do kill -TERM "$pid" 2>/dev/null || :; done
  for pid in $pulse_pid $xvfb_pid; do wait "$pid" 2>/dev/null || :; done
  pkill -KILL -u "$uid" 2>/dev/null || :
  for path in ${cleanup[@]+"${cleanup[@]}"}; do umount -l "$path" 2>/dev/null || rm -f "$path"; done
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The X display, which asks every client for its cookie (a FamilyWild entry: any host, any display).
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

# The account's sound server in its runtime folder (pulse/native, and desktop/native for
# PULSE_SERVER), with its cookie in the home; its "UMM" input is plugged in and out below.
"${desktop[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
  --log-target=file:"$runtime/desktop/pulse.log" \
  -L module-native-protocol-unix -L "module-native-protocol-unix socket=$runtime/desktop/native" \
  -L "module-null-sink sink_name=null" >"$work/pulse.out" 2>&1 &
pulse_pid=$!
pactl_desktop() { "${desktop[@]}" env LC_ALL=C pactl "$@"; }
until pactl_desktop list short sinks 2>/dev/null | grep -q null; do
  cp -f "$runtime/desktop/pulse.log" "$work/pulse.log" 2>/dev/null || :
  kill -0 "$pulse_pid" 2>/dev/null || fail "the desktop's sound server did not start"
  sleep 0.2
done
# The servers themselves run in the build root's sandbox, as the account: of the account's processes,
# these stay between the rows.
servers=$(pgrep -u "$uid" -x -d ' ' 'Xvfb|pulseaudio')
[ "$(wc -w <<<"$servers")" = 2 ] || fail "not one X server and one sound server of $user: $servers"

# The microphone: a pipe source "UMM-6_Desktop" fed by the generator of the suite's virtual
# microphone, recorded all the time by a loopback as a real input is read by its hardware.
echo "sine 1000 $peak" >"$work/signal"
microphone_modules=
plug_microphone() {
  local pipe loop
  pipe=$(pactl_desktop load-module module-pipe-source source_name=desk_umm file="$runtime/desktop/fifo" \
    format=s16le rate=48000 channels=1 source_properties=device.description=UMM-6_Desktop) ||
    fail "the microphone could not be plugged in"
  loop=$(pactl_desktop load-module module-loopback source=desk_umm sink=null) || fail "no loopback on the microphone"
  microphone_modules="$loop $pipe"
  python3 "$clone/tests/fixtures/umm-signal.py" "$runtime/desktop/fifo" "$work/signal" >"$work/signal.log" 2>&1 &
  generator_pid=$!
}
unplug_microphone() {
  local module
  for module in $microphone_modules; do pactl_desktop unload-module "$module" || fail "could not unplug the microphone"; done
  microphone_modules=
  stop_generator
}
plug_microphone

# The French of a French desktop: the locale fr_FR.UTF-8, compiled in the build root from the host's
# locale sources (package locales), where pactl's French messages are installed.
french_locale() {
  [ ! -d "$home/.locale/fr_FR.UTF-8" ] || return 0
  if [ ! -f /usr/share/i18n/locales/fr_FR ]; then
    LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get install -y -qq locales >/dev/null 2>&1 ||
      fail "could not install the host's locale sources (package locales)"
  fi
  cp -r /usr/share/i18n "$home/.i18n"
  mkdir "$home/.locale"
  chown -R "$uid:$gid" "$home/.i18n" "$home/.locale"
  "${desktop[@]}" env I18NPATH="$home/.i18n" localedef -i fr_FR -f UTF-8 "$home/.locale/fr_FR.UTF-8" >/dev/null 2>&1 ||
    [ -f "$home/.locale/fr_FR.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" ] || fail "could not compile the locale fr_FR.UTF-8"
  rm -rf "$home/.i18n"
  local sources
  sources=$("${desktop[@]}" env LOCPATH="$home/.locale" LANG=fr_FR.UTF-8 LANGUAGE=fr pactl list sources 2>/dev/null) ||
    fail "pactl does not answer in the French session"
  grep -q "^[[:space:]]*Description" <<<"$sources" || fail "pactl does not list the sources' descriptions"
  ! grep -q "Description: " <<<"$sources" || fail "pactl's French messages are not installed in the build root"
}

# run_at_desktop NAME [KEY=VALUE...]: one start of tools/run at the desktop.
#   as=person|sudo    typed in the person's session, or as sudo leaves it (default person)
#   pulse_server=ADDR PULSE_SERVER given (sudo keeps it when asked to): the program must measure
#                     through that address, otherwise through the runtime folder's server
#   late=1            the microphone is plugged in only once the window shows
#   french=1          a French session on a system with Qt 6.11 (in the build root)
#   cookie=tmp        the display's cookie in /tmp, with another account's link at the build root's
#                     copy of that path
#   clone=disk        the clone (its scripts, with the build) on a second disk mounted in the home
run_at_desktop() {
  row=$1
  shift
  local as=person pulse_server="" late="" french="" cookie="" where=$clone setting
  for setting in "$@"; do
    case "$setting" in
      as=* | pulse_server=* | late=* | french=* | cookie=*) local "$setting" ;;
      clone=disk) where=$home/disk/clone ;;
      *) echo "desktop check: unknown row setting $setting" >&2; exit 2 ;;
    esac
  done
  local server=${pulse_server:-unix:$runtime/pulse/native} cookie_file=$xauthority planted="" link=""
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

  if [ "$cookie" = tmp ]; then
    # The cookie where some display managers keep it, and a link that another account left in the
    # build root's shared /tmp at the same path, to a file that nobody has.
    cookie_file=$(mktemp /tmp/veskaro-cookie.XXXXXX)
    cleanup+=("$cookie_file")
    cp "$xauthority" "$cookie_file"
    chown "$uid:$gid" "$cookie_file"
    planted=$work/planted-by-the-link
    link=$buildroot$cookie_file
    setpriv --reuid=65534 --regid=65534 --clear-groups -- ln -s "$planted" "$link" || fail "could not leave the link $link"
    cleanup+=("$link")
  fi
  if [ "$where" != "$clone" ]; then
    # A disk of its own in the home, with the clone's scripts and the build of this check on it.
    setpriv --reuid="$uid" --regid="$gid" --clear-groups -- mkdir "$home/disk"
    mount -t tmpfs -o mode=755 tmpfs "$home/disk"
    cleanup+=("$home/disk")
    mkdir -p "$where/build/${build##*/}" "$where/tests"
    cp -a "$clone/tools" "$where/tools"
    cp -a "$clone/tests/fixtures" "$where/tests/fixtures"
    chown -R "$uid:$gid" "$home/disk"
    mount --bind "$build" "$where/build/${build##*/}"
  fi
  [ -n "$late" ] && unplug_microphone

  # tools/run, typed in the clone at the desktop: DISPLAY and XAUTHORITY kept. The program of the suite's build with
  # the suite's sanitizer settings (tests/fixtures/run-test.sh).
  local start=("${as_person[@]}")
  [ "$as" = sudo ] && start=("${as_sudo[@]}")
  start+=(DISPLAY="$display" XAUTHORITY="$cookie_file" VESKARO_PROGRAM="$where/build/${build##*/}/bin/VESKARO"
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0:strict_string_checks=0:fast_unwind_on_malloc=0:malloc_context_size=16
    LSAN_OPTIONS="suppressions=$where/tests/fixtures/lsan.supp:print_suppressions=0"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ${pulse_server:+PULSE_SERVER="$pulse_server"} setsid)
  [ -n "$french" ] && start+=("$where/tools/buildroot" --as-caller env LOCPATH="$home/.locale" LANG=fr_FR.UTF-8 LANGUAGE=fr)
  (cd "$where" && exec "${start[@]}" tools/run) >"$work/run.log" 2>&1 </dev/null &
  script_pid=$!

  records=$home/.local/share/quov/VESKARO/VESKARO
  logs=$records/logs
  shown() { cat "$logs"/*.log 2>/dev/null | grep -q "Main window shown"; }
  local deadline=$((SECONDS + 300))
  until shown; do
    kill -0 "$script_pid" 2>/dev/null || fail "tools/run ended before the window showed"
    [ "$SECONDS" -lt "$deadline" ] || fail "no window after 300 s"
    sleep 0.5
  done
  program_pid=$(pgrep -u "$uid" -x VESKARO) || fail "no program of $user runs"
  [ "$(wc -w <<<"$program_pid")" = 1 ] || fail "more than one program runs: $program_pid"

  if [ -n "$late" ]; then
    ! cat "$logs"/*.log | grep -q "New device" || fail "the program found a microphone before it was plugged in"
    grep -q -x -F "the sound server $server offers no \"UMM\" input yet: the program shows \"Microphone Not Found\" until a \"UMM\" microphone is plugged in" "$work/run.log" ||
      fail "the script does not say that the program waits for a \"UMM\" microphone"
    plug_microphone
    deadline=$((SECONDS + 60))
    until cat "$logs"/*.log | grep -q "Listening on input .*UMM-6_Desktop"; do
      kill -0 "$script_pid" 2>/dev/null || fail "tools/run ended before the program took the microphone"
      [ "$SECONDS" -lt "$deadline" ] || fail "the program does not listen to the microphone plugged in 60 s ago"
      sleep 0.5
    done
  else
    grep -q -x "microphone UMM-6_Desktop of the sound server $server" "$work/run.log" ||
      fail "the script does not say that it uses the desktop's microphone"
  fi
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
  left=$(pgrep -u "$uid" | grep -v -x $(printf -- '-e %s ' $servers) || :)
  [ -z "$left" ] || fail "still running after tools/run: $(ps -o pid=,args= -p "$(tr '\n' , <<<"$left" | sed 's/,$//')")"
  ! kill -0 "$program_pid" 2>/dev/null || fail "the program is still running after tools/run"

  grep -q "Loading settings : $config/VESKARO.ini$" "$work/run.log" || fail "the program did not load $config/VESKARO.ini"
  # The program has written its settings there: the logs folder is its own key.
  grep -q -x "Folder=$records/logs" "$config/VESKARO.ini" || fail "the program did not write its settings to $config"
  record=$(find "$records/continuous" "$records/events" -name '*.txt' 2>/dev/null || :)
  [ -n "$record" ] && [ "$(wc -l <<<"$record")" = 1 ] || fail "not one record file in $records: $record"
  grep -q "^NbLignes[,;]" "$record" || fail "the record $record has no summary"
  foreign=$(find "$home" -xdev ! -uid "$uid" -printf '%u %p\n' | head -n 5)
  [ -z "$foreign" ] || fail "files in the home that are not $user's: $foreign"
  if [ -n "$planted" ]; then
    [ ! -e "$planted" ] && [ ! -L "$planted" ] || fail "a file was made where another account's link points: $planted"
    [ -L "$link" ] || fail "the link $link was changed"
  fi
  echo "desktop check: $row: tools/run began with:"
  head -n 3 "$work/run.log" | sed 's/^/  /'
  echo "desktop check: $row: the program read $laeq dB(A), $lceq dB(C) (expected $expected); the record is ~/${record#"$home"/}"
  if [ "$where" != "$clone" ]; then umount "$where/build/${build##*/}" "$home/disk" && rmdir "$home/disk"; fi
  row=
}

run_at_desktop "typed by the person"
run_at_desktop "as sudo leaves it" as=sudo
run_at_desktop "as sudo leaves it, with PULSE_SERVER" as=sudo pulse_server="unix:$runtime/desktop/native"
run_at_desktop "the microphone plugged in after the window shows" as=sudo late=1
french_locale
run_at_desktop "a French session on a system with Qt 6.11" french=1
run_at_desktop "the cookie in /tmp, another account's link at the build root's copy" as=sudo cookie=tmp
run_at_desktop "the clone on a second disk mounted in the home" as=sudo clone=disk
echo "desktop check: passed"
