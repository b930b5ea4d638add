#!/usr/bin/env bash
# tools/buildroot where the host has no Qt 6.11 (this system's commands but Qt's qtpaths and
# debootstrap on the PATH), with stand-ins for bubblewrap, sudo and apt-get that record what they
# are asked and do nothing, and root folders of the test's own:
# - a person whose root is not ready is told in one line why root is needed and for which command,
#   or, at a terminal, sudo is asked for that command alone;
# - a person whose root is ready enters it through bubblewrap without root: fresh /tmp, /var/tmp and
#   /run, the root read-only, their home bound, their own descriptors passed on, the root's accounts
#   and theirs in its user database;
# - the person's folders however they are reached: a clone or a home behind a link, a home under
#   /var (the root's /var laid out around it, for the person and for root running as them); a home
#   that cannot be one in the sandbox (/, /tmp) is refused in one line;
# - numeric settings are checked, never evaluated;
# - run as root, the command runs as the person whom SUDO_UID, PKEXEC_UID or DOAS_USER names, and a
#   build that an earlier root run left in their clone is theirs again, without following a link or
#   a hard link out of it, and not in a clone of another account's;
# - where bubblewrap may make no sandbox, one line says so and how to allow user namespaces; a setuid
#   bubblewrap, which may where unshare may not, enters;
# - a folder named by VESKARO_BUILDROOT that holds anything else is left as it was; a root whose
#   set-up could not be written is not marked made.
# Rows that need root (root's own runs, other accounts) are skipped, each with its reason, elsewhere.
# Prints "N passed, N failed, N skipped".
set -uo pipefail
clone=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
script=$clone/tools/buildroot
work=$(mktemp -d "${TMPDIR:-/tmp}/tst_buildroot.XXXXXX") || exit 1
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
skipped=0
check() { # check NAME CONDITION-STATUS DETAILS
  if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "PASS: $1"; else failed=$((failed + 1)); echo "FAIL: $1"; printf '%s\n' "$3"; fi
}
skip() { skipped=$((skipped + 1)); echo "SKIP: $1 ($2)"; }
as_root=
[ "$(id -u)" = 0 ] && as_root=1

# The host's commands without Qt, debootstrap, bubblewrap, sudo and apt-get; the stand-ins beside.
bin=$work/bin
mkdir "$bin"
for tool in /usr/bin/* /bin/* /usr/sbin/* /sbin/*; do
  name=${tool##*/}
  case "$name" in qtpaths* | debootstrap | bwrap | sudo | apt-get) continue ;; esac
  [ -e "$bin/$name" ] || ln -s "$tool" "$bin/$name"
done
calls=$work/calls
standins=$work/standins
mkdir -m 777 "$calls"
mkdir "$standins"
for tool in bwrap sudo apt-get; do
  cat >"$standins/$tool" <<EOF
#!/bin/bash
# bwrap's trivial sandbox, which asks whether it may make one: as a bwrap that makes it in the
# caller's user namespaces, or, with BWRAP_SETUID, as a setuid one that may whatever they allow
if [ "$tool" = bwrap ] && [ "\$*" = "--ro-bind / / -- true" ]; then
  echo probe >>"$calls/bwrap.probes"
  [ -z "\${BWRAP_SETUID:-}" ] || exit 0
  exec unshare --user --mount true
fi
# records its arguments, one a line, its open descriptors and the files it is given to place
printf '%s\n' "\$@" >"$calls/$tool.args"
ls -l /proc/\$\$/fd >"$calls/$tool.fds" 2>&1
while [ \$# -gt 2 ]; do
  [ "\$1" != --ro-bind-data ] || cat "/proc/\$\$/fd/\$2" >"$calls/data\${3//\//_}"
  shift
done
[ "$tool" = bwrap ]
EOF
  chmod 755 "$standins/$tool"
done
path_with=$bin:$standins
# The arguments of the last call of a stand-in on one line, each between bars.
called() {
  local args
  [ -f "$calls/$1.args" ] || return 1
  mapfile -t args <"$calls/$1.args"
  printf '|%s' "${args[@]}"
  echo '|'
}
reset_calls() { rm -f "$calls"/*; }

# A root that is made and whose packages match the list: its folders, a top-level link, the marks.
# Its user database has accounts of its own (the sandbox's copy must keep them).
ready_root() {
  mkdir -p "$1/usr/bin" "$1/etc" "$1/var/tmp" "$1/var/lib" "$1/tmp"
  ln -s usr/bin "$1/bin"
  ln -s /run "$1/var/run"
  printf '%s\n' "root:x:0:0:root:/root:/bin/bash" "messagebus:x:100:101::/nonexistent:/usr/sbin/nologin" >"$1/etc/passwd"
  printf '%s\n' "root:x:0:" "messagebus:x:101:" >"$1/etc/group"
  touch "$1/.created" "$1/.veskaro-buildroot"
  (grep -v -E '^\s*(#|$)' "$clone/tools/buildroot-packages.txt" | tr '\n' ' '; cat "$clone/tools/makeroot") |
    sha256sum | cut -d' ' -f1 >"$1/.packages-stamp"
}
listing() { (cd "$1" && find . -printf '%p %u %m\n' | sort); }

# A person: nobody where the test is root, otherwise the test's own account; their home.
person_home=$work/person
mkdir "$person_home"
as_person() {
  if [ -n "$as_root" ]; then
    chown nobody "$person_home"
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- env -i HOME="$person_home" "$@"
  else
    env -i HOME="$person_home" "$@"
  fi
}

# A person, a root not made: one line, at once, that names the command and sudo; at a terminal, sudo
# asked for that command alone.
for terminal in "" 1; do
  reset_calls
  for path in "$bin" "$path_with"; do
    command=(env PATH="$path" VESKARO_BUILDROOT="$work/none/root" VESKARO_COMMAND_NAME=tools/run "$script" true)
    if [ -n "$terminal" ]; then
      out=$(cd "$work" && as_person SHELL=/bin/sh timeout 60 script -qec "$(printf '%q ' "${command[@]}")" /dev/null 2>&1 </dev/null)
    else
      out=$(cd "$work" && as_person timeout 60 "${command[@]}" 2>&1 </dev/null)
    fi
    status=$?
    out=${out//$'\r'/}
    lines=$(printf '%s\n' "$out" | grep -c .)
    what="no root made"
    [ "$path" = "$bin" ] || what+=", with sudo and bubblewrap"
    [ -z "$terminal" ] || what+=", at a terminal"
    if [ -n "$terminal" ] && [ "$path" = "$path_with" ]; then
      # sudo (which refuses here) is asked for the set-up, and only that.
      [ "$status" != 0 ] && [ "$status" != 124 ] && grep -q "^tools/run: the build root $work/none/root is not made yet; making that takes root, once: asking for it through sudo" <<<"$out" &&
        [ "$(called sudo)" = "|--|env|VESKARO_BUILDROOT=$work/none/root|VESKARO_COMMAND_NAME=tools/run|$script|--prepare|" ] &&
        grep -q "could not be prepared" <<<"$out" && [ ! -e "$work/none" ]
      check "a person, $what: sudo asked for tools/buildroot --prepare alone" $? "status $status: $out
sudo: $(called sudo)"
    else
      [ "$status" != 0 ] && [ "$status" != 124 ] && [ "$lines" = 1 ] &&
        grep -q "^tools/run: the build root $work/none/root is not made yet.*: run sudo env VESKARO_BUILDROOT=$work/none/root $script --prepare, then tools/run again$" <<<"$out" &&
        ! grep -q -E "line [0-9]+|lock" <<<"$out" && [ ! -e "$calls/sudo.args" ] && [ ! -e "$work/none" ]
      check "a person, $what: one line names sudo tools/buildroot --prepare" $? "status $status: $out"
    fi
  done
done

# A person, a made root but no bubblewrap: the step that takes root is named.
root=$work/made/root
ready_root "$root"
out=$(cd "$clone" && as_person env PATH="$bin" VESKARO_BUILDROOT="$root" "$script" true 2>&1 </dev/null)
status=$?
[ "$status" != 0 ] && grep -q -x "tools/buildroot: bubblewrap (bwrap), which enters it without root, is not installed; making that takes root, once: run sudo env VESKARO_BUILDROOT=$root tools/buildroot --prepare, then tools/buildroot again" <<<"$out"
check "a person, no bubblewrap: one line names the set-up" $? "status $status: $out"

# A person, a ready root: bubblewrap enters it with the person's rights, nothing outside changes.
reset_calls
before=$(listing "$root")
out=$(cd "$person_home" && exec 9>"$work/nine" && as_person env PATH="$path_with" VESKARO_BUILDROOT="$root" "$script" id -u 2>&1 </dev/null)
status=$?
args=$(called bwrap)
home_bind="|--bind|$person_home|$person_home|"
[ "$status" = 0 ] && [ ! -e "$calls/sudo.args" ] &&
  [[ $args == *"|--ro-bind|$root/usr|/usr|--ro-bind|$root/etc|/etc|--ro-bind|$root/var|/var|"* ]] &&
  [[ $args == *"|--symlink|usr/bin|/bin|"* ]] &&
  [[ $args == *"|--perms|1777|--tmpfs|/tmp|--perms|1777|--tmpfs|/var/tmp|--tmpfs|/run|"* ]] &&
  [[ $args == *"$home_bind"* ]] && [[ $args == *"|--bind|$clone|$clone|"* || $clone/ == "$person_home"/* ]] &&
  [[ $args == *"|--chdir|$person_home|--|/usr/bin/env|-i|"*"|id|-u|" ]] &&
  [[ $args != *"--cap-add"* ]] && [[ $args != *"$root/tmp"* ]] && [[ $args != *"setpriv"* ]] &&
  [ "$(listing "$root")" = "$before" ] && grep -q " 9 -> $work/nine" "$calls/bwrap.fds" &&
  grep -q -x "root:x:0:0:root:/root:/bin/bash" "$calls/data_etc_passwd" && grep -q "^messagebus:x:101:" "$calls/data_etc_group" &&
  grep -q "^[^:]*:x:$(as_person id -u):" "$calls/data_etc_passwd"
check "a person, a ready root: entered through bubblewrap as the person, fresh /tmp, nothing changed outside" $? \
  "status $status: $out
bwrap: $args
$(cat "$calls/bwrap.fds" 2>/dev/null)"

# A copy of the clone's scripts at CLONE.
fake_clone() {
  mkdir -p "$1/tools"
  cp "$script" "$clone/tools/buildroot-settings.sh" "$clone/tools/makeroot" "$clone/tools/buildroot-packages.txt" "$1/tools/"
}
# The person's folders however they are reached: bound at their resolved paths, with the links on
# the way from the paths as typed made in the sandbox, the typed path the current folder and HOME.
#   a clone through a link: ~/src -> a folder outside the home, the clone in it;
#   a home through a link: HOME names a link to the home.
mkdir -p "$work/disk"
fake_clone "$work/disk/veskaro"
ln -s "$work/disk" "$person_home/src"
ln -s "$person_home" "$work/homelink"
if [ -n "$as_root" ]; then chown -R nobody "$work/disk" && chown -h nobody "$person_home/src" "$work/homelink"; fi
for row in "clone through a link" "home through a link"; do
  reset_calls
  typed_home=$person_home
  [ "$row" = "clone through a link" ] || typed_home=$work/homelink
  at=$typed_home/src/veskaro
  out=$(cd "$at" && as_person env HOME="$typed_home" PWD="$at" PATH="$path_with" VESKARO_BUILDROOT="$root" "$at/tools/buildroot" true 2>&1 </dev/null)
  status=$?
  args=$(called bwrap)
  [ "$status" = 0 ] && [[ $args == *"|--bind|$person_home|$person_home|"* ]] &&
    [[ $args == *"|--bind|$work/disk/veskaro|$work/disk/veskaro|"* ]] && [[ $args == *"|--chdir|$at|--|"* ]] &&
    [[ $args == *"|HOME=$typed_home|"* ]] &&
    if [ "$typed_home" != "$person_home" ]; then [[ $args == *"|--symlink|$person_home|$work/homelink|"* ]]; fi
  check "a person, a $row: bound where it lies, reached as typed" $? "status $status: $out
bwrap: $args"
done

# A home that cannot be a home in the sandbox: one line, no sandbox.
for home in / /tmp; do
  reset_calls
  out=$(cd "$work" && as_person env HOME="$home" PATH="$path_with" VESKARO_BUILDROOT="$root" "$script" true 2>&1 </dev/null)
  status=$?
  [ "$status" = 1 ] && [ "$(grep -c . <<<"$out")" = 1 ] &&
    grep -q "^tools/buildroot: the home folder $home cannot be a home in the build root's sandbox" <<<"$out" && [ ! -e "$calls/bwrap.args" ]
  check "a person whose home is $home: one line, no sandbox" $? "status $status: $out
bwrap: $(called bwrap)"
done

# Numeric settings are numbers, never evaluated: one line, nothing run.
reset_calls
command=(env PATH="$path_with" VESKARO_BUILDROOT="$root" VESKARO_APT_LOCK_WAIT="BASH_VERSINFO[\$(touch $work/ran)0]" "$script")
for call in "true" "--prepare"; do
  if [ "$call" = --prepare ] && [ -n "$as_root" ]; then
    out=$(cd "$work" && env -i HOME=/root "${command[@]}" --prepare 2>&1 </dev/null)
  else
    out=$(cd "$work" && as_person "${command[@]}" $call 2>&1 </dev/null)
  fi
  status=$?
  [ "$status" = 2 ] && [ "$(grep -c . <<<"$out")" = 1 ] && grep -q "VESKARO_APT_LOCK_WAIT is a number of seconds" <<<"$out" &&
    [ ! -e "$work/ran" ] && [ ! -e "$calls/bwrap.args" ]
  check "a wait that is no number, $call: refused in one line, not evaluated" $? "status $status: $out"
done

if [ -z "$as_root" ]; then
  skip "root's lock and rights" "root takes them"
  skip "the person who asked" "switches from root to another account"
  skip "a build left by root" "makes files of root's"
  skip "a home under /var" "mounts a folder there"
  skip "no user namespaces" "makes a user namespace of two accounts"
  skip "a foreign folder as the build root" "the set-up runs as root"
  skip "the set-up's writes" "the set-up runs as root"
  echo "$passed passed, $failed failed, $skipped skipped"
  [ "$failed" = 0 ]
  exit
fi

# Root: the root's lock is held for the set-up alone, the command keeps root's rights (the suite's
# set-up tests need them) and gets no descriptor of the lock.
reset_calls
out=$(cd "$work" && env -i PATH="$path_with" HOME=/root VESKARO_BUILDROOT="$root" "$script" true 2>&1 </dev/null)
status=$?
args=$(called bwrap)
[ "$status" = 0 ] && [[ $args == *"|--bind|$root/usr|/usr|"*"|--cap-add|ALL|--|/usr/bin/env|-i|"*"|true|" ]] &&
  [[ $args != *setpriv* ]] && ! grep -q "$root.lock" "$calls/bwrap.fds"
check "root: no lock descriptor passed on, root's rights kept" $? "status $status: $out
bwrap: $args
$(cat "$calls/bwrap.fds")"

# An account with a home, in a mount namespace of the test's own: copies of /etc/passwd and
# /etc/group with it added.
account=vbr61200
cp /etc/passwd "$work/passwd"
cp /etc/group "$work/group"
echo "$account:x:61200:61200::$work/home:/bin/bash" >>"$work/passwd"
echo "$account:x:61200:" >>"$work/group"
echo "vbr61201:x:61201:61201::/var/local/vbr-home:/bin/bash" >>"$work/passwd"
echo "vbr61201:x:61201:" >>"$work/group"
mkdir -m 700 "$work/home"
chown 61200:61200 "$work/home"
with_account() {
  unshare --mount --propagation private -- bash -c 'mount --bind "$1" /etc/passwd && mount --bind "$2" /etc/group && shift 2 && exec "$@"' \
    _ "$work/passwd" "$work/group" "$@"
}

# Root, for the person who asked: whom the environment names, never root then.
for who in SUDO_UID=61200 PKEXEC_UID=61200 DOAS_USER=$account SUDO_UID=0 ""; do
  reset_calls
  out=$(cd "$work" && with_account env -i PATH="$path_with" HOME=/root VESKARO_BUILDROOT="$root" $who \
    "$script" --as-caller true 2>&1 </dev/null)
  status=$?
  args=$(called bwrap)
  runs_as=root
  if [ -n "$who" ] && [ "$who" != SUDO_UID=0 ]; then
    runs_as=$account
    # The account in the root's user database too, which every account may read (bubblewrap run
    # by root would make it root's alone).
    [ "$status" = 0 ] && [[ $args == *"|--bind|$work/home|$work/home|"* ]] &&
      [[ $args == *"|--cap-add|ALL|--|setpriv|--reuid=61200|--regid=61200|--groups=61200|--|/usr/bin/env|-i|"*"|HOME=$work/home|USER=$account|"*"|true|" ]] &&
      grep -q -x "$account:x:61200:61200::$work/home:/bin/bash" "$calls/data_etc_passwd" &&
      [[ $args == *"|--perms|0644|--ro-bind-data|"*"|/etc/passwd|--perms|0644|--ro-bind-data|"*"|/etc/group|"* ]] &&
      grep -q -x "$account:x:61200:$account" "$calls/data_etc_group"
  else
    [ "$status" = 0 ] && [[ $args == *"|--cap-add|ALL|--|/usr/bin/env|-i|"* ]] && [[ $args != *setpriv* ]]
  fi
  check "root --as-caller, ${who:-no one named}: runs as $runs_as" $? "status $status: $out
bwrap: $args"
done

# A build that an earlier run as root left in the person's clone is given back, from its build
# folder only: a hard link to a file elsewhere, a link's target, a build folder that is a link, and
# the build of a clone of another account's stay root's.
for layout in "build folder" "build link" "clone of another account"; do
  fake=$work/clone-${layout// /-}
  elsewhere=$work/elsewhere-${layout// /-}
  mkdir -p "$elsewhere"
  fake_clone "$fake"
  chown -R 61200:61200 "$fake"
  outside=$elsewhere/file
  : >"$outside"
  : >"$elsewhere/target"
  mine=()
  if [ "$layout" = "build link" ]; then
    ln -s "$elsewhere" "$fake/build"
    chown -h 61200:61200 "$fake/build"
  else
    mkdir -p "$fake/build/release/sub"
    : >"$fake/build/release/sub/object"
    ln "$outside" "$fake/build/release/linked"
    ln -s "$elsewhere/target" "$fake/build/release/link"
    mine=("$fake/build" "$fake/build/release" "$fake/build/release/sub" "$fake/build/release/sub/object" "$fake/build/release/link")
    if [ "$layout" = "clone of another account" ]; then
      chown 61201:61201 "$fake"
      mine=()
    fi
  fi
  out=$(cd "$fake" && with_account env -i PATH="$path_with" HOME=/root VESKARO_BUILDROOT="$root" SUDO_UID=61200 \
    "$fake/tools/buildroot" --as-caller true 2>&1 </dev/null)
  status=$?
  roots=("$outside" "$elsewhere" "$elsewhere/target")
  [ "$layout" != "clone of another account" ] || roots+=("$fake/build" "$fake/build/release/link" "$fake/build/release/sub/object")
  expected=$( (for f in ${mine[@]+"${mine[@]}"}; do echo "61200 $f"; done; for f in "${roots[@]}"; do echo "0 $f"; done) | sort)
  owners=$(stat -c '%u %n' ${mine[@]+"${mine[@]}"} "${roots[@]}" | sort)
  [ "$status" = 0 ] && [ "$owners" = "$expected" ]
  check "root for a person, a $layout of root's: the build is theirs, nothing outside it" $? "status $status: $out
$owners"
done

# A home under /var (a folder of its own there, as on systems whose homes lie in /var/home or
# /var/lib): the root's /var laid out entry by entry, the home bound in the sandbox's /var, for the
# person and for root running as them; the root's own folders bound as they are. The root holds an
# empty folder at that path, as an older version of the script left mount points: it hides nothing.
home_var=/var/local/vbr-home
mkdir -p "$root$home_var"
for who in person sudo; do
  reset_calls
  if [ "$who" = person ]; then
    run=(setpriv --reuid=61201 --regid=61201 --clear-groups -- env -i HOME="$home_var")
  else
    run=(env -i HOME=/root SUDO_UID=61201 SUDO_GID=61201)
  fi
  out=$(cd "$work" && with_account unshare --mount --propagation private -- bash -c '
      mount -t tmpfs tmpfs /var/local && mkdir -m 700 "$1" && chown 61201:61201 "$1" && shift && exec "$@"' _ "$home_var" \
    "${run[@]}" PATH="$path_with" VESKARO_BUILDROOT="$root" "$script" --as-caller true 2>&1 </dev/null)
  status=$?
  args=$(called bwrap)
  bind=--ro-bind
  [ "$who" = person ] || bind=--bind
  [ "$status" = 0 ] && [[ $args == *"|--bind|$home_var|$home_var|"* ]] && [[ $args != *"|$root/var|/var|"* ]] &&
    [[ $args == *"|$bind|$root/var/lib|/var/lib|"* ]] && [[ $args == *"|--symlink|/run|/var/run|"* ]] &&
    [[ $args == *"|--bind|$root/usr|/usr|"* || $args == *"|--ro-bind|$root/usr|/usr|"* ]]
  check "a home under /var, $who: the root's /var laid out around it" $? "status $status: $out
bwrap: $args"
done

# No user namespaces for accounts (user.max_user_namespaces 0 in a namespace of the test's own):
# bubblewrap is asked with a trivial sandbox; where it may not make one, one line says so, how to
# allow them, and that sudo works meanwhile, and no sandbox is entered; a setuid bubblewrap, which
# may all the same, enters the root.
for kind in "" setuid; do
  reset_calls
  out=$(cd "$person_home" && chown nobody "$person_home" &&
    unshare --user --map-users=0:0:1 --map-users=65534:65534:1 --map-groups=0:0:1 --map-groups=65534:65534:1 -- \
      bash -c 'echo 0 >/proc/sys/user/max_user_namespaces && exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"' \
      _ env -i HOME="$person_home" PATH="$path_with" VESKARO_BUILDROOT="$root" VESKARO_COMMAND_NAME=tools/run \
      ${kind:+BWRAP_SETUID=1} "$script" true 2>&1 </dev/null)
  status=$?
  if [ -z "$kind" ]; then
    [ "$status" != 0 ] && [ "$(grep -c . <<<"$out")" = 1 ] &&
      grep -q "^tools/run: this system does not let an account make user namespaces.*sudo sysctl -w user.max_user_namespaces=.*; meanwhile sudo tools/run works$" <<<"$out" &&
      [ -s "$calls/bwrap.probes" ] && [ ! -e "$calls/bwrap.args" ]
    check "no user namespaces: bubblewrap asked, one line, how to allow them, sudo meanwhile" $? "status $status: $out"
  else
    [ "$status" = 0 ] && [ -s "$calls/bwrap.probes" ] && [[ $(called bwrap) == *"|--chdir|$person_home|--|"*"|true|" ]]
    check "no user namespaces, a setuid bubblewrap: the root is entered" $? "status $status: $out"
  fi
done

# A folder named by VESKARO_BUILDROOT that holds anything but a root made here is left as it was.
mkdir -p "$work/keep/photos"
echo picture >"$work/keep/photos/a.jpg"
before=$(listing "$work/keep")
out=$(cd "$work" && timeout 60 env -i PATH="$path_with" HOME=/root VESKARO_BUILDROOT="$work/keep" \
  VESKARO_DEBIAN_MIRROR=http://mirror.invalid/debian "$script" --prepare 2>&1 </dev/null)
status=$?
[ "$status" != 0 ] && [ "$(grep -c . <<<"$out")" = 1 ] && grep -q "^buildroot: $work/keep holds files that are not a build root made here: left as it is" <<<"$out" &&
  [ "$(listing "$work/keep")" = "$before" ] && [ "$(cat "$work/keep/photos/a.jpg")" = picture ]
check "a foreign folder as VESKARO_BUILDROOT: refused in one line, left as it was" $? "status $status: $out
$(listing "$work/keep")"

# As root, with a debootstrap that makes the root's folders; FAULT names a file of the set-up that
# cannot be written (a folder stands in its place). The mirror is the one given, whatever the apt
# sources of the system the test runs on.
cat >"$bin/debootstrap" <<'EOF'
#!/bin/sh
# debootstrap --variant=minbase SUITE ROOT MIRROR, with debootstrap's lines for two packages
mkdir -p "$3/etc/apt/apt.conf.d" || exit 1
[ -z "$FAULT" ] || mkdir -p "$3/$FAULT"
printf 'I: %s\n' "Retrieving InRelease" "Retrieving Packages" "Retrieving base-files 14" "Retrieving libc6 2.41" \
  "Extracting base-files..." "Extracting libc6..." "Installing core packages..." "Unpacking required packages..." \
  "Unpacking base-files..." "Configuring required packages..." "Configuring libc6..." "Base system installed successfully."
EOF
chmod +x "$bin/debootstrap"
for fault in "" etc/apt/sources.list etc/apt/apt.conf.d/99veskaro-snapshot; do
  made=$work/root-${fault//\//_}
  out=$(cd "$work" && timeout 60 env -i PATH="$path_with" HOME=/root VESKARO_BUILDROOT="$made" FAULT="$fault" \
    VESKARO_DEBIAN_MIRROR=http://mirror.invalid/debian "$script" --prepare 2>&1)
  status=$?
  if [ -z "$fault" ]; then
    # Set up, then the package install fails in this root without packages: .created stays. Without
    # a terminal, a line for each of debootstrap's steps, the packages counted; its lines kept.
    [ -f "$made/.created" ] && grep -q -x "deb http://mirror.invalid/debian sid main" "$made/etc/apt/sources.list" &&
      [ "$(sed -n '/^buildroot: creating/,/^buildroot: installing/p' <<<"$out" | grep '^buildroot:   ')" = \
        "$(printf 'buildroot:   %s\n' "downloading packages: 1" "extracting packages: 1/2" "unpacking packages: 1/2" \
          "configuring packages: 1/2")" ] &&
      grep -q -x "I: Configuring libc6..." "$made.debootstrap.log"
    check "every write succeeds: the root is marked made, its making shown" $? "status $status: $out"
  else
    [ "$status" != 0 ] && [ ! -e "$made/.created" ] && grep -q "could not write" <<<"$out"
    check "$fault cannot be written: no .created, and it says so" $? "status $status: $out"
  fi
done

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]
