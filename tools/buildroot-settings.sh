# Settings shared by tools/buildroot (enters the build root) and tools/makeroot (makes it, as root),
# sourced by both: where the root is, what it must hold, and the checks of the environment's values.
# Sets here, root, default_root, suite, lock_wait, name, packages_file.

default_root=/var/lib/veskaro/buildroot-sid
root=${VESKARO_BUILDROOT:-$default_root}
suite=sid
lock_wait=${VESKARO_APT_LOCK_WAIT:-900}
name=${VESKARO_COMMAND_NAME:-tools/buildroot}
packages_file="$here/buildroot-packages.txt"

log() { echo "buildroot: $*" >&2; }
is_root() { [ "$(id -u)" = 0 ]; }

# The values are checked as they are read, never evaluated: a path that is absolute and not the
# system's own root, a wait that is a whole number of seconds.
case "$root" in
  / | *$'\n'*) echo "$name: VESKARO_BUILDROOT names no folder for a build root: '$root'" >&2; exit 2 ;;
  /*) root=${root%/} ;;
  *) echo "$name: VESKARO_BUILDROOT is an absolute path: not '$root'" >&2; exit 2 ;;
esac
if ! [[ $lock_wait =~ ^[0-9]{1,7}$ ]]; then
  echo "$name: VESKARO_APT_LOCK_WAIT is a number of seconds: not '$lock_wait'" >&2
  exit 2
fi
lock_wait=$((10#$lock_wait))

package_list() { grep -v -E '^\s*(#|$)' "$packages_file" | tr '\n' ' '; }
# What the root's packages must match: the list, and the script that installs them.
packages_wanted() { (package_list; cat "$here/makeroot") | sha256sum | cut -d' ' -f1; }
packages_current() { [ "$(cat "$root/.packages-stamp" 2>/dev/null)" = "$(packages_wanted)" ]; }

host_has_qt() {
  local qtpaths v major minor libdir m
  qtpaths=$(command -v qtpaths6 || command -v qtpaths || true)
  [ -n "$qtpaths" ] || return 1
  v=$("$qtpaths" --qt-query QT_VERSION 2>/dev/null) || return 1
  IFS=. read -r major minor _ <<<"$v"
  [ "${major:-0}" -gt 6 ] || { [ "${major:-0}" -eq 6 ] && [ "${minor:-0}" -ge 11 ]; } || return 1
  libdir=$("$qtpaths" --qt-query QT_INSTALL_LIBS 2>/dev/null) || return 1
  for m in Qt6Graphs Qt6Multimedia Qt6RemoteObjects Qt6QuickControls2 Qt6LinguistTools; do
    [ -d "$libdir/cmake/$m" ] || return 1
  done
}
