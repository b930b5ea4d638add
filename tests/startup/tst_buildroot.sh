#!/usr/bin/env bash
# tools/buildroot where the host has no Qt 6.11 (the commands of this root but Qt's qtpaths, on the
# PATH), with a root folder of the test's own:
# - run by a user who is not root, with no debootstrap: one line says that root is needed and how
#   to ask, at once (not a wait for a package lock, which a refused lock looked like);
# - run as root, with a debootstrap that makes a root where one write of the set-up fails: no
#   .created, so that the next run makes the root again; where no write fails, .created.
# Prints "N passed, N failed".
set -uo pipefail
[ "$(id -u)" = 0 ] || { echo "tst_buildroot: runs as root (it also runs the script as another user)"; exit 1; }
script=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/buildroot
work=$(mktemp -d "${TMPDIR:-/tmp}/tst_buildroot.XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() { # check NAME CONDITION-STATUS DETAILS
  if [ "$2" = 0 ]; then passed=$((passed + 1)); echo "PASS: $1"; else failed=$((failed + 1)); echo "FAIL: $1"; printf '%s\n' "$3"; fi
}

# The host's commands without Qt and without debootstrap.
bin=$work/bin
mkdir "$bin"
for tool in /usr/bin/* /bin/*; do
  name=${tool##*/}
  case "$name" in qtpaths* | debootstrap) continue ;; esac
  [ -e "$bin/$name" ] || ln -s "$tool" "$bin/$name"
done

# Not root: one line, at once, that names the command and sudo.
mkdir "$work/own"
chown nobody "$work/own"
out=$(cd "$work" && timeout 60 setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
  env -i PATH="$bin" HOME="$work/own" VESKARO_BUILDROOT="$work/own/root" VESKARO_COMMAND_NAME=tools/run \
  VESKARO_APT_LOCK_WAIT=900 "$script" true 2>&1)
status=$?
lines=$(printf '%s\n' "$out" | grep -c .)
[ "$status" != 0 ] && [ "$status" != 124 ] && [ "$lines" = 1 ] && grep -q "needs root" <<<"$out" &&
  grep -q "sudo tools/run" <<<"$out" && ! grep -q -E "line [0-9]+|lock" <<<"$out"
check "not root: says at once that root is needed, in one line" $? "status $status: $out"

# As root, with a debootstrap that makes the root's folders; FAULT names a file of the set-up that
# cannot be written (a folder stands in its place).
cat >"$bin/debootstrap" <<'EOF'
#!/bin/sh
# debootstrap --variant=minbase SUITE ROOT MIRROR
mkdir -p "$3/etc/apt/apt.conf.d" || exit 1
[ -z "$FAULT" ] || mkdir -p "$3/$FAULT"
EOF
chmod +x "$bin/debootstrap"
for fault in "" etc/apt/sources.list etc/apt/apt.conf.d/99veskaro-snapshot; do
  root=$work/root-${fault//\//_}
  out=$(cd "$work" && timeout 60 env -i PATH="$bin" HOME=/root VESKARO_BUILDROOT="$root" FAULT="$fault" \
    "$script" --prepare 2>&1)
  status=$?
  if [ -z "$fault" ]; then
    # Set up, then the package install fails in this root without packages: .created stays.
    [ -f "$root/.created" ] && grep -q "^deb .* sid main$" "$root/etc/apt/sources.list"
    check "every write succeeds: the root is marked made" $? "status $status: $out"
  else
    [ "$status" != 0 ] && [ ! -e "$root/.created" ] && grep -q "could not write" <<<"$out"
    check "$fault cannot be written: no .created, and it says so" $? "status $status: $out"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
