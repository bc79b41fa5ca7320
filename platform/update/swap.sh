#!/bin/sh
# Installs a staged release of Quillmere once the running one has quit: checks the staged copy once
# more, moves the running folder aside, moves the staged copy into its place, opens it and waits for
# it to confirm its start. A new version that does not confirm in time is stopped and the previous
# one put back. Whenever nothing was installed, one line in "failed" says why; the next start of
# Quillmere shows it. Exits 0 when installed, 1 when not (with a note), 2 for unusable arguments.
#
#   sh swap.sh PID APP STAGED DIR REOPEN WAIT VERSION VERIFY KEY

pid=$1 app=$2 staged=$3 dir=$4 reopen=$5 wait=$6 version=$7 verify=$8 key=$9

[ -n "$app" ] && [ -f "$app/share/quillmere/release.json" ] || exit 2
[ -d "$staged" ] || exit 2
case $wait in '' | *[!0-9]*) exit 2 ;; esac

old="$app.old"
aside="$app.failed"
exe="$app/bin/quillmere"

note() { printf '%s\n' "$1" >"$dir/failed"; }
open_app() { "$app/$reopen" </dev/null & }
# Sends a signal to every process whose program is the release's own, by /proc/PID/exe.
signal_new() {
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$exe" ] && kill "-$1" "${proc#/proc/}" 2>/dev/null
  done
}

rm -f "$dir/failed" "$dir/launched" "$dir/expect"
echo $$ >"$dir/helper"

polls=0
while kill -0 "$pid" 2>/dev/null; do
  polls=$((polls + 1))
  if [ "$polls" -gt 600 ]; then
    note "Quillmere didn't close, so $version wasn't installed"
    rm -rf "$staged"
    exit 1
  fi
  sleep 0.1
done

if ! "$verify" "$key" "$staged"; then
  note "$version didn't pass its signature check, so it wasn't installed"
  rm -rf "$staged"
  open_app
  exit 1
fi

rm -rf "$old"
if ! mv "$app" "$old"; then
  note "Quillmere couldn't be moved aside, so $version wasn't installed"
  rm -rf "$staged"
  open_app
  exit 1
fi
if ! mv "$staged" "$app"; then
  mv "$old" "$app"
  note "$version couldn't be put in place, so nothing changed"
  rm -rf "$staged"
  open_app
  exit 1
fi

: >"$dir/expect"
open_app

polls=0
while [ ! -e "$dir/launched" ]; do
  polls=$((polls + 1))
  if [ "$polls" -gt $((wait * 10)) ]; then
    signal_new TERM
    sleep 1
    signal_new KILL
    # The new version goes aside before the old comes back, so that a copy that runs stays at
    # every moment; it is deleted only once the old one is in place.
    rm -rf "$aside"
    if mv "$app" "$aside"; then
      if mv "$old" "$app"; then
        rm -rf "$aside"
      else
        mv "$aside" "$app"
      fi
    fi
    rm -f "$dir/expect" "$dir/helper"
    note "$version didn't start, so the version you had was put back"
    open_app
    exit 1
  fi
  sleep 0.1
done

rm -rf "$old"
rm -f "$dir/expect" "$dir/launched" "$dir/helper"
exit 0
