#!/usr/bin/env bash
# Two copies of the program on one PostgreSQL database, run as users run
# them and photographed. A throwaway server (initdb in a temporary folder,
# a Unix socket only; as the postgres user when run as root), two real
# `brisko --database ...` processes, each on a screen of its own (Xvfb with
# openbox) and each a workstation of its own (its own data folder and, in a
# UTS namespace when root, its own host name: the program lets one copy run
# per user@host). xdotool types into them:
#
#   1. both start and list the same customer;
#   2. a customer added on desk 1 shows on desk 2 without a key pressed there;
#   3. the same customer opened in the editor on both, saved on desk 1 and
#      then on desk 2: desk 2's save is refused and shows the stored row;
#   4. desk 1 restores the backup its first start made: desk 1 ends, and
#      desk 2 is told the database was restored elsewhere and ends.
#
# Screenshots and the stored rows go to the folder given (default: a new
# folder under /tmp, printed at the end). Not part of the test suite.
#
#   scripts/two-workstations.sh [OUTPUT-FOLDER]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISKO_BUILD:-$root/build}
brisko=$build/brisko
out=${1:-$(mktemp -d /tmp/two-workstations.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -x "$brisko" ] || { echo "build the program first: $brisko is missing" >&2; exit 1; }
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "needs $tool (xvfb, openbox, xdotool, imagemagick)" >&2; exit 1; }
done
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$pgbin/initdb" ] || { echo "needs the postgresql package" >&2; exit 1; }

work=$(mktemp -d /tmp/two-workstations-run.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  # Only what this script started, newest first; the server (the first)
  # last, with a fast shutdown once its clients are gone.
  for ((i = ${#pids[@]} - 1; i > 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  [ ${#pids[@]} -gt 0 ] && kill -INT "${pids[0]}" 2>/dev/null || true
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

log() { echo "== $*" | tee -a "$out/steps.txt"; }

# ---- the server ------------------------------------------------------------
as_server=()
if [ "$(id -u)" = 0 ]; then
  # setpriv runs the command in its own process (runuser would stay its
  # parent and not pass on the signal that stops the server).
  as_server=(setpriv --reuid=postgres --regid=postgres --init-groups --)
  mkdir -p "$work/pg"
  chown postgres: "$work/pg"
fi
"${as_server[@]}" "$pgbin/initdb" -D "$work/pg/data" -A trust -U postgres -E UTF8 --locale=C \
  --no-sync --no-instructions >"$work/initdb.log" 2>&1
port=$(( 40000 + RANDOM % 20000 ))
"${as_server[@]}" "$pgbin/postgres" -D "$work/pg/data" -k "$work/pg" -p "$port" -c listen_addresses= \
  -c fsync=off >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  "$pgbin/pg_isready" -q -h "$work/pg" -p "$port" && break
  sleep 0.1
done
psql() { "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$work/pg" -p "$port" -U postgres "$@"; }
psql -d postgres -c "CREATE DATABASE brisko"
conninfo="host=$work/pg port=$port dbname=brisko user=postgres"
log "server: $conninfo"

# ---- two screens, two workstations -------------------------------------------
screen() {  # screen NUMBER: an X server with a window manager
  Xvfb ":$1" -screen 0 1280x800x24 -nolisten tcp -ac >"$work/xvfb$1.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xdpyinfo -display ":$1" >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=":$1" openbox >"$work/openbox$1.log" 2>&1 &
  pids+=($!)
}
display1=$(( 90 + RANDOM % 200 ))
display2=$(( display1 + 1 ))
screen "$display1"
screen "$display2"

start_desk() {  # start_desk N DISPLAY: the program in data folder deskN
  local desk=$1 display=$2
  mkdir -p "$work/desk$desk"
  local run=(env DISPLAY=":$display" LANG=zh_CN.UTF-8 "$brisko" --database "$conninfo")
  if [ "$(id -u)" = 0 ]; then
    (cd "$work/desk$desk" && exec unshare --uts sh -c 'hostname "$0" && exec "$@"' "desk$desk" "${run[@]}") \
      >"$out/desk$desk.log" 2>&1 &
  else
    # Without root both copies would be one workstation: the second needs
    # another user or machine. Here it runs under a distinct HOME only.
    (cd "$work/desk$desk" && HOME="$work/desk$desk" exec "${run[@]}") >"$out/desk$desk.log" 2>&1 &
  fi
  pids+=($!)
  eval "desk${desk}_pid=$!"
}

window_of() {  # window_of DISPLAY TITLE: the newest visible window of the program with that title
  local id="" window
  for _ in $(seq 100); do
    # Matched by class and then title: xdotool's own title match misses
    # Chinese titles under openbox.
    for window in $(DISPLAY=":$1" xdotool search --onlyvisible --class brisko 2>/dev/null || true); do
      [[ "$(DISPLAY=":$1" xdotool getwindowname "$window" 2>/dev/null)" == "$2"* ]] && id=$window
    done
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
keys() {  # keys DISPLAY WINDOW KEY...
  local display=$1 window=$2
  shift 2
  DISPLAY=":$display" xdotool windowactivate --sync "$window" 2>/dev/null || true
  DISPLAY=":$display" xdotool key --delay 80 "$@"
}
type_text() {  # type_text DISPLAY WINDOW TEXT
  DISPLAY=":$1" xdotool windowactivate --sync "$2" 2>/dev/null || true
  DISPLAY=":$1" xdotool type --delay 60 "$3"
}
shot() {  # shot DISPLAY NAME
  sleep 0.5
  import -display ":$1" -window root "$out/$2.png"
  echo "   $out/$2.png" | tee -a "$out/steps.txt"
}
stored_customers() {  # the Customer rows as stored, names decoded from GB18030
  psql -d brisko -A -F ' | ' -c "SELECT oid, id, convert_from(name, 'GB18030') AS name,
      convert_from(telephone, 'GB18030') AS telephone, objstore_version FROM \"Customer\" ORDER BY oid"
}

log "desk 1 starts on the new database"
start_desk 1 "$display1"
main1=$(window_of "$display1" "客户管理系统")
if [ -z "$main1" ]; then
  shot "$display1" desk1-did-not-start
  echo "desk 1 did not start; see $out/desk1.log" >&2
  exit 1
fi
sleep 2
# One customer, as a database in use has them, of the category and type
# the first start made.
psql -d brisko -c "
  INSERT INTO \"Customer\"(id, name, telephone, category, type)
    SELECT 1, convert_to('东方贸易', 'GB18030'), convert_to('23456789', 'GB18030'),
           (SELECT oid FROM \"Category\" LIMIT 1), (SELECT oid FROM \"CustomerType\" LIMIT 1);
  NOTIFY objstore_changes, 'Customer';"

log "desk 2 starts on the same database"
start_desk 2 "$display2"
main2=$(window_of "$display2" "客户管理系统")
[ -n "$main2" ] || { echo "desk 2 did not start; see $out/desk2.log" >&2; exit 1; }
sleep 3
log "1. both list the same customers"
shot "$display1" 1-desk1-started
shot "$display2" 1-desk2-started

log "2. desk 1 adds a customer (F2, a name, F4 saves)"
keys "$display1" "$main1" F2
editor1=$(window_of "$display1" "客戶資料")
sleep 1
type_text "$display1" "$editor1" "Nanshan Trading"
shot "$display1" 2-desk1-editor
keys "$display1" "$editor1" F4
sleep 2
log "   desk 2, untouched, after 2 seconds"
shot "$display1" 2-desk1-after-save
shot "$display2" 2-desk2-follows
stored_customers | tee "$out/2-stored.txt"

log "3. the same customer edited on both: both open it (F4)"
# Customer number 1 on each: typed into the 编号 filter, then its row clicked.
pick_customer_1() {  # pick_customer_1 DISPLAY WINDOW
  DISPLAY=":$1" xdotool windowactivate --sync "$2" 2>/dev/null || true
  DISPLAY=":$1" xdotool mousemove --window "$2" 425 150 click 1
  type_text "$1" "$2" "1"
  keys "$1" "$2" Return
  sleep 1
  DISPLAY=":$1" xdotool mousemove --window "$2" 100 196 click 1
}
pick_customer_1 "$display1" "$main1"
pick_customer_1 "$display2" "$main2"
keys "$display1" "$main1" F4
editor1=$(window_of "$display1" "客戶資料")
keys "$display2" "$main2" F4
editor2=$(window_of "$display2" "客戶資料")
sleep 1
shot "$display1" 3-desk1-editor-open
shot "$display2" 3-desk2-editor-open
log "   desk 1 changes the name and saves first"
keys "$display1" "$editor1" End
type_text "$display1" "$editor1" " Ltd"
keys "$display1" "$editor1" F4
sleep 1
stored_customers | tee "$out/3-stored-after-desk1.txt"
log "   desk 2 changes the name and saves second"
keys "$display2" "$editor2" End
type_text "$display2" "$editor2" " Group"
keys "$display2" "$editor2" F4
sleep 1
shot "$display2" 3-desk2-refused
message2=$(DISPLAY=":$display2" xdotool getactivewindow)
keys "$display2" "$message2" Return
sleep 1
shot "$display2" 3-desk2-editor-shows-stored
stored_customers | tee "$out/3-stored-final.txt"
editor2=$(window_of "$display2" "客戶資料")
keys "$display2" "$editor2" Escape
sleep 2
shot "$display1" 3-desk1-list
shot "$display2" 3-desk2-list

log "4. desk 1 restores its first daily backup; desk 2 is told to restart"
keys "$display1" "$main1" F6
backup1=$(window_of "$display1" "备份")
sleep 1
shot "$display1" 4-desk1-backup-window
DISPLAY=":$display1" xdotool mousemove --window "$backup1" 160 24 click 1
sleep 1
chooser1=$(DISPLAY=":$display1" xdotool getactivewindow)
type_text "$display1" "$chooser1" "$work/desk1/Brisko0.vbf"
keys "$display1" "$chooser1" Return
sleep 1
shot "$display1" 4-desk1-restore-question
question1=$(DISPLAY=":$display1" xdotool getactivewindow)
keys "$display1" "$question1" F10
# The restore runs; desk 1 then says it is done and ends.
for _ in $(seq 100); do
  done1=$(window_of "$display1" "信息")
  [ -n "$done1" ] && [ "$done1" != "$question1" ] && break
  sleep 0.1
done
shot "$display1" 4-desk1-restored
keys "$display1" "$done1" Return
log "   desk 2, untouched, after 2 seconds"
sleep 2
shot "$display2" 4-desk2-told-to-restart
stored_customers | tee "$out/4-stored-after-restore.txt"
told2=$(window_of "$display2" "信息")
keys "$display2" "$told2" Return
sleep 2
for desk in 1 2; do
  pid_var="desk${desk}_pid"
  if kill -0 "${!pid_var}" 2>/dev/null; then
    log "   desk $desk is still running"
  else
    log "   desk $desk has ended"
  fi
done
stored_customers | tee "$out/4-stored-after-both-ended.txt"
log "done; screenshots and stored rows in $out"
echo "$out"
