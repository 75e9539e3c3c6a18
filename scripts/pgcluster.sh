#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, on a Unix socket only.
#   pgcluster.sh start DIR   initdb into DIR (created; owned by the server's system user), start it
#   pgcluster.sh stop DIR    stop it and remove DIR
# The server refuses to run as root: as root, it runs as the `postgres` system user.
# The tests reach it through LUMORA_TEST_SERVIDOR=DIR/sock (the socket's folder); each test makes
# its own database there as the superuser `lumora`, who needs no password on the socket
# (the role `lumora_senha`, when a test makes it, does).
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "pgcluster: PostgreSQL is not installed (scripts/deps.sh)" >&2; exit 1; }
run() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
start)
  mkdir -p "$dir/sock"
  [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$dir"
  chmod 755 "$dir" "$dir/sock"
  run "$bin/initdb" -D "$dir/data" -U lumora -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # One role must give its password even on the socket (the tests of a start
  # refused for a wrong or missing password); every other role is trusted.
  hba="$dir/data/pg_hba.conf"
  { echo "local all lumora_senha scram-sha-256"; cat "$hba"; } >"$dir/hba.novo"
  cat "$dir/hba.novo" >"$hba"
  rm -f "$dir/hba.novo"
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir/sock'
unix_socket_permissions = 0777
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 128MB
autovacuum = off
jit = off
max_wal_size = 2GB
checkpoint_timeout = 1h
CONF
  run "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    run "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*) echo "pgcluster: start|stop" >&2; exit 2 ;;
esac
