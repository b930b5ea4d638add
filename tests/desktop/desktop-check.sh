#!/usr/bin/env bash
# desktop-check.sh BUILD_DIR: the README's start command as a person at a desktop starts it, on the
# host (outside the build root), with the program of BUILD_DIR: `tools/run` typed in their session
# (no root: the build root is entered through bubblewrap) and `sudo tools/run`.
#
# The desktop is simulated here, apart from the script, in a mount namespace of the check's own
# (nothing of it is made on the host): an unprivileged account of its own (/etc/passwd and
# /etc/group with the account added, a runtime folder /run/user/UID, a home in /var that HOME
# reaches through a link), an X display that refuses clients without its cookie (XAUTHORITY in the
# runtime folder, as desktops keep it), and the account's sound server in that runtime folder, to
# which a "UMM" microphone playing a 1 kHz sine at a level of its own is plugged in: PulseAudio,
# then PipeWire with WirePlumber and PipeWire's Pulse server, from the build root's packages. Each
# row starts tools/run once, as a terminal's session starts it, and passes only if the window shows
# on that display, the program measures that microphone (no virtual one; reached through the
# runtime folder, and through PULSE_SERVER where that is set), runs as that account with its sound
# and video groups, its settings, logs and record lie in the account's home and belong to it,
# nothing is made in the build root, SIGTERM (or Ctrl+C) ends the program with status 0 and leaves
# nothing of the script's running. The rows:
#   typed by the person and stopped with Ctrl+C (SIGINT to the process group, as a terminal sends
#     it), and as sudo leaves it (also with PULSE_SERVER);
#   the microphone plugged in only after the window shows: the program takes it when it comes;
#   a French session (LANG=fr_FR.UTF-8, LANGUAGE=fr, the tools' French messages installed) on a
#     system with Qt 6.11, where tools/run runs without the build root (the build root stands for
#     that system);
#   the display's cookie in /tmp, the build root's own /tmp closed to other accounts;
#   the clone on a second disk mounted in the home, and on a disk outside the home reached through a
#     link in it;
#   as pkexec leaves it (no DISPLAY): one line says so and how to keep it, no virtual display;
#   on PipeWire, typed by the person, also with the microphone plugged in after the window shows.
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

# The check's mount namespace is its own: what it needs in /tmp and /var is made there, never on the
# host. Where the host has no /tmp/.X11-unix, /tmp becomes a folder of the check's own with the
# host's entries bound back into it.
if [ -d /tmp/.X11-unix ] && [ ! -L /tmp/.X11-unix ]; then
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
else
  exec {host_tmp}</tmp
  mount -t tmpfs -o mode=1777 tmpfs /tmp
  for entry in "/proc/$$/fd/$host_tmp"/* "/proc/$$/fd/$host_tmp"/.[!.]* "/proc/$$/fd/$host_tmp"/..?*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    inside=/tmp/${entry##*/}
    if [ -L "$entry" ]; then
      cp -P -- "$entry" "$inside"
    elif [ -d "$entry" ]; then
      mkdir "$inside" && mount --rbind "$entry" "$inside"
    else
      : >"$inside" && mount --bind "$entry" "$inside"
    fi
  done
  exec {host_tmp}<&-
  mkdir -m 1777 /tmp/.X11-unix
fi
# The account's home: a folder in /var (as on systems whose homes lie in /var/home or /var/lib),
# reached through a link, on a tmpfs of the check's own over one of /var's folders.
var_dir=
for candidate in /var/local /var/opt /var/mail /var/spool; do
  [ -d "$candidate" ] && [ ! -L "$candidate" ] && { var_dir=$candidate; break; }
done
[ -n "$var_dir" ] || { echo "desktop check: no folder in /var to hold the account's home" >&2; exit 2; }
mount -t tmpfs -o mode=755 tmpfs "$var_dir"

# A command that fails outside a test of its own ends the check: it says where.
set -E
trap 'echo "desktop check: FAILED: ${row:-set-up}: the command at line $LINENO failed" >&2' ERR

fail() {
  echo "desktop check: FAILED: ${row:-set-up}: $*"
  for f in "$work/run.log" "$work/pulse.log" "$work/pulse.out" "$work/xvfb.log" "$work/dbus.log" "$work/pipewire.log" \
    "$work/wireplumber.log" "$work/pipewire-pulse.log"; do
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
# HOME names a link; the home itself lies in /var.
home=$work/home
home_real=$var_dir/$user
mkdir -m 700 "$home_real" && chown "$uid:$gid" "$home_real"
ln -s "$home_real" "$home"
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
# /run/user of the check's own (over a /run of its own where the host has none).
[ -d /run/user ] || { mount -t tmpfs -o mode=755 tmpfs /run && mkdir /run/user; }
mount -t tmpfs -o mode=755 tmpfs /run/user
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
sound_pids=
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
  for pid in $sound_pids $xvfb_pid; do kill -TERM "$pid" 2>/dev/null || :; done
  for pid in $sound_pids $xvfb_pid; do wait "$pid" 2>/dev/null || :; done
  pkill -KILL -u "$uid" 2>/dev/null || :
  for path in ${cleanup[@]+"${cleanup[@]}"}; do umount -l "$path" 2>/dev/null || [ -d "$path" ] || rm -f "$path"; done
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
sound_pids=$!
pactl_desktop() { "${desktop[@]}" env LC_ALL=C pactl "$@"; }
until pactl_desktop list short sinks 2>/dev/null | grep -q null; do
  cp -f "$runtime/desktop/pulse.log" "$work/pulse.log" 2>/dev/null || :
  kill -0 "$sound_pids" 2>/dev/null || fail "the desktop's sound server did not start"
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

# The French of a French desktop: the locale fr_FR.UTF-8, compiled in the build root from its own
# locale sources (package locales), where pactl's French messages are installed; nothing is added
# to the host.
french_locale() {
  [ ! -d "$home/.locale/fr_FR.UTF-8" ] || return 0
  setpriv --reuid="$uid" --regid="$gid" --clear-groups -- mkdir "$home/.locale"
  "${desktop[@]}" localedef -i fr_FR -f UTF-8 "$home/.locale/fr_FR.UTF-8" >/dev/null 2>&1 ||
    [ -f "$home/.locale/fr_FR.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" ] || fail "could not compile the locale fr_FR.UTF-8"
  local sources
  sources=$("${desktop[@]}" env LOCPATH="$home/.locale" LANG=fr_FR.UTF-8 LANGUAGE=fr pactl list sources 2>/dev/null) ||
    fail "pactl does not answer in the French session"
  grep -q "^[[:space:]]*Description" <<<"$sources" || fail "pactl does not list the sources' descriptions"
  ! grep -q "Description: " <<<"$sources" || fail "pactl's French messages are not installed in the build root"
}

# The desktop's sound server becomes PipeWire: PulseAudio ends, then the session bus, PipeWire, its
# session manager WirePlumber and PipeWire's Pulse server (pulse/native in the runtime folder) start,
# as the account, from the build root's packages, and the microphone is plugged in again there.
switch_to_pipewire() {
  unplug_microphone
  kill -TERM "$sound_pids" 2>/dev/null || :
  wait "$sound_pids" 2>/dev/null || :
  sound_pids=
  row="PipeWire's start"
  local deadline=$((SECONDS + 30))
  while pgrep -u "$uid" -x pulseaudio >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "PulseAudio did not end"
    sleep 0.2
  done
  deadline=$((SECONDS + 30))
  "${desktop[@]}" dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile >"$work/dbus.log" 2>&1 &
  sound_pids+=" $!"
  until [ -S "$runtime/bus" ]; do [ "$SECONDS" -lt "$deadline" ] || fail "no session bus"; sleep 0.2; done
  "${desktop[@]}" pipewire >"$work/pipewire.log" 2>&1 &
  sound_pids+=" $!"
  until [ -S "$runtime/pipewire-0" ]; do [ "$SECONDS" -lt "$deadline" ] || fail "PipeWire did not start"; sleep 0.2; done
  "${desktop[@]}" wireplumber >"$work/wireplumber.log" 2>&1 &
  sound_pids+=" $!"
  "${desktop[@]}" pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
  sound_pids+=" $!"
  until pactl_desktop info 2>/dev/null | grep -q "^Server Name: .*PipeWire"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "PipeWire's Pulse server did not start"
    sleep 0.2
  done
  pactl_desktop load-module module-null-sink sink_name=null >/dev/null || fail "no null sink on PipeWire"
  plug_microphone
  servers=$(pgrep -u "$uid" -x -d ' ' 'Xvfb|dbus-daemon|pipewire|wireplumber|pipewire-pulse')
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
#   clone=link        the clone on a disk outside the home, reached through a link in the home
#                     (~/src), and started from there as typed
#   stop=int          ended by a Ctrl+C (SIGINT to the process group of tools/run, as a terminal
#                     sends it) instead of SIGTERM
run_at_desktop() {
  row=$1
  shift
  local as=person pulse_server="" late="" french="" cookie="" stop=term where=$clone disk="" setting
  for setting in "$@"; do
    case "$setting" in
      as=* | pulse_server=* | late=* | french=* | cookie=* | stop=*) local "$setting" ;;
      clone=disk) where=$home/disk/clone disk=$home/disk ;;
      clone=link) where=$home/src/clone disk=$work/data ;;
      *) echo "desktop check: unknown row setting $setting" >&2; exit 2 ;;
    esac
  done
  local server=${pulse_server:-unix:$runtime/pulse/native} cookie_file=$xauthority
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
    # The cookie where some display managers keep it; the build root's /tmp on disk, which the
    # sandbox never shows, is closed to other accounts: none can leave a link at that path there.
    cookie_file=$(mktemp /tmp/veskaro-cookie.XXXXXX)
    cleanup+=("$cookie_file")
    cp "$xauthority" "$cookie_file"
    chown "$uid:$gid" "$cookie_file"
    ! setpriv --reuid=65534 --regid=65534 --clear-groups -- ln -s "$work/planted" "$buildroot$cookie_file" 2>/dev/null ||
      { cleanup+=("$buildroot$cookie_file"); fail "another account could leave a link in the build root's /tmp"; }
  fi
  if [ "$where" != "$clone" ]; then
    # A disk of its own, in the home or outside it with a link in the home, with the clone's scripts
    # and the build of this check on it.
    if [ "$disk" = "$home/disk" ]; then setpriv --reuid="$uid" --regid="$gid" --clear-groups -- mkdir "$disk"; else mkdir -p "$disk"; fi
    mount -t tmpfs -o mode=755 tmpfs "$disk"
    cleanup+=("$disk")
    [ "$disk" = "$home/disk" ] || [ -L "$home/src" ] ||
      { setpriv --reuid="$uid" --regid="$gid" --clear-groups -- ln -s "$disk" "$home/src"; }
    mkdir -p "$disk/clone/build/${build##*/}" "$disk/clone/tests"
    cp -a "$clone/tools" "$disk/clone/tools"
    cp -a "$clone/tests/fixtures" "$disk/clone/tests/fixtures"
    chown -R "$uid:$gid" "$disk"
    mount --bind "$build" "$disk/clone/build/${build##*/}"
  fi
  [ -n "$late" ] && unplug_microphone

  # tools/run, typed in the clone at the desktop: DISPLAY and XAUTHORITY kept. The program of the suite's build with
  # the suite's sanitizer settings (tests/fixtures/run-test.sh).
  local start=("${as_person[@]}")
  [ "$as" = sudo ] && start=("${as_sudo[@]}")
  start+=(DISPLAY="$display" XAUTHORITY="$cookie_file" VESKARO_PROGRAM="$where/build/${build##*/}/bin/VESKARO"
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0:strict_string_checks=0:fast_unwind_on_malloc=0:malloc_context_size=16
    LSAN_OPTIONS="suppressions=$where/tests/fixtures/lsan.supp:print_suppressions=0"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ${pulse_server:+PULSE_SERVER="$pulse_server"} PWD="$where"
    env --default-signal=INT,QUIT setsid)
  [ -n "$french" ] && start+=("$where/tools/buildroot" --as-caller env LOCPATH="$home/.locale" LANG=fr_FR.UTF-8 LANGUAGE=fr)
  # From the clone as typed (a shell keeps that path in PWD), with the signals as a terminal's
  # session has them.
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
  # The script that started the program (in the sandbox) takes Ctrl+C as a terminal's session has it
  # (bash ignores SIGQUIT itself, whatever it was given).
  ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$(ps -o ppid= -p "$program_pid" | tr -d ' ')/status")
  (( (0x${ignored:-0} & 0x2) == 0 )) || fail "tools/run, which started the program, ignores SIGINT (SigIgn $ignored)"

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

  # Ctrl+C: SIGINT to the whole process group, which setsid made the session's, as a terminal does.
  if [ "$stop" = int ]; then kill -INT -- "-$script_pid"; else kill -TERM "$script_pid"; fi
  deadline=$((SECONDS + 60))
  while kill -0 "$script_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.5; done
  kill -0 "$script_pid" 2>/dev/null && fail "tools/run still runs 60 s after SIG${stop^^}"
  status=0
  wait "$script_pid" || status=$?
  script_pid=
  [ "$status" = 0 ] || fail "tools/run ended with status $status after SIG${stop^^}"
  cat "$logs"/*.log | grep -q "Quit requested" || fail "the program did not quit as its Quit does"
  # Everything the script runs, runs as the account: of its processes only the desktop's servers stay.
  left=$(pgrep -u "$uid" | grep -v -x $(printf -- '-e %s ' $servers) || :)
  [ -z "$left" ] || fail "still running after tools/run: $(ps -o pid=,args= -p "$(tr '\n' , <<<"$left" | sed 's/,$//')")"
  ! kill -0 "$program_pid" 2>/dev/null || fail "the program is still running after tools/run"

  grep -q "Loading settings : $config/VESKARO.ini$" "$work/run.log" || fail "the program did not load $config/VESKARO.ini"
  # No error or warning line: what the script and the program print, the program's messages in its
  # own formats (an echo of its log, or a plain dated line before the log starts); any other line
  # was written past Qt by a library, which does so to report a failure.
  foreign=$(grep -v -E -e '^(microphone |the sound server |virtual display |virtual microphone )' \
    -e '^(debug|info|warning|critical|fatal) [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8} \([0-9]+\) [^ ]+ : ' \
    -e '^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8} ' -e '^$' "$work/run.log" | head -n 5 || :)
  [ -z "$foreign" ] || fail "lines at the start that the program did not write: $foreign"
  # The program has written its settings there: the logs folder is its own key.
  grep -q -x "Folder=$records/logs" "$config/VESKARO.ini" || fail "the program did not write its settings to $config"
  record=$(find "$records/continuous" "$records/events" -name '*.txt' 2>/dev/null || :)
  [ -n "$record" ] && [ "$(wc -l <<<"$record")" = 1 ] || fail "not one record file in $records: $record"
  grep -q "^NbLignes[,;]" "$record" || fail "the record $record has no summary"
  foreign=$(find -H "$home" -xdev ! -uid "$uid" -printf '%u %p\n' | head -n 5)
  [ -z "$foreign" ] || fail "files in the home that are not $user's: $foreign"
  # Nothing made in the shared build root (mount points belong to the sandbox's own folders).
  local path
  for path in "$home" "$home_real" "$var_dir/$user" "$work" "$runtime" "$where" ${disk:+"$disk"} "$cookie_file" /tmp/.X11-unix; do
    [ ! -e "$buildroot$path" ] && [ ! -L "$buildroot$path" ] || fail "the run made $buildroot$path in the build root"
  done
  echo "desktop check: $row: tools/run began with:"
  head -n 3 "$work/run.log" | sed 's/^/  /'
  echo "desktop check: $row: the program read $laeq dB(A), $lceq dB(C) (expected $expected); the record is ~/${record#"$home"/}"
  if [ "$where" != "$clone" ]; then
    umount "$disk/clone/build/${build##*/}" "$disk"
    [ "$disk" != "$home/disk" ] || rmdir "$disk"
  fi
  row=
}

run_at_desktop "typed by the person, stopped with Ctrl+C" stop=int
run_at_desktop "as sudo leaves it" as=sudo
run_at_desktop "as sudo leaves it, with PULSE_SERVER" as=sudo pulse_server="unix:$runtime/desktop/native"
run_at_desktop "the microphone plugged in after the window shows" as=sudo late=1
french_locale
run_at_desktop "a French session on a system with Qt 6.11" french=1
run_at_desktop "the cookie in /tmp, the build root's own /tmp closed to other accounts" as=sudo cookie=tmp
run_at_desktop "the clone on a second disk mounted in the home" as=sudo clone=disk
run_at_desktop "the clone reached through a link in the home, typed by the person" clone=link

# pkexec clears DISPLAY (and the rest of the environment): for a person with a display the script
# says so in one line, how to keep it, and starts no virtual display.
row="as pkexec leaves it"
out=$(cd "$clone" && env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
  TERM=dumb LANG=C.UTF-8 PKEXEC_UID="$uid" VESKARO_PROGRAM="$program" timeout 120 tools/run 2>&1 </dev/null) && status=0 || status=$?
[ "$status" = 1 ] && [ "$(grep -c . <<<"$out")" = 1 ] &&
  grep -q "^tools/run: DISPLAY was cleared on the way to root (your desktop has the display $display).*: keep it with pkexec env DISPLAY=\$DISPLAY XAUTHORITY=\$XAUTHORITY $clone/tools/run$" <<<"$out" ||
  fail "status $status, not one line that names pkexec's cleared DISPLAY (and no virtual display): $out"
echo "desktop check: $row: $out"

switch_to_pipewire
run_at_desktop "PipeWire, typed by the person"
run_at_desktop "PipeWire, the microphone plugged in after the window shows" late=1
echo "desktop check: passed"
