#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, reached as a shop's server is:
# over TCP on the loopback with SSL (a certificate made for it), and on a Unix
# socket as well.
#   pgcluster.sh start DIR   initdb into DIR (created; owned by the server's system user), start it
#   pgcluster.sh stop DIR    stop it and remove DIR
# The server refuses to run as root: as root, it runs as the `postgres` system user.
# Several clusters run at once on one machine: each listens on a port free
# when it starts, written to DIR/porta. The tests reach it through
# LUMORA_TEST_SERVIDOR (127.0.0.1, or DIR/sock, the socket's folder) and
# LUMORA_TEST_PORTA (see testservidor.sh); each test makes its own database
# there as the superuser `lumora`, who needs no password (the role
# `lumora_senha`, when a test makes it, does). Over TCP only SSL is let in.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "pgcluster: PostgreSQL is not installed (scripts/deps.sh)" >&2; exit 1; }
command -v openssl >/dev/null || { echo "pgcluster: openssl is not installed (scripts/deps.sh)" >&2; exit 1; }
run() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# A port nobody listens on now, from the range no service is given.
portaLivre() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}
case "$cmd" in
start)
  mkdir -p "$dir/sock"
  run_dir_owner() { [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$dir" || true; }
  run_dir_owner
  chmod 755 "$dir" "$dir/sock"
  run "$bin/initdb" -D "$dir/data" -U lumora -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # The server's certificate, made for this cluster alone (the stations ask
  # for SSL, as a shop's do, without checking whose it is).
  openssl req -x509 -newkey rsa:2048 -nodes -days 3 -subj "/CN=127.0.0.1" \
    -keyout "$dir/data/server.key" -out "$dir/data/server.crt" >"$dir/openssl.log" 2>&1 \
    || { cat "$dir/openssl.log" >&2; exit 1; }
  chmod 600 "$dir/data/server.key"
  run_dir_owner
  # One role must give its password (the tests of a start refused for a
  # wrong or missing password); every other role is trusted. Over TCP a
  # connection without SSL is refused.
  hba="$dir/data/pg_hba.conf"
  { echo "local all lumora_senha scram-sha-256"
    echo "hostssl all lumora_senha 127.0.0.1/32 scram-sha-256"
    echo "hostnossl all all all reject"
    cat "$hba"; } >"$dir/hba.novo"
  cat "$dir/hba.novo" >"$hba"
  rm -f "$dir/hba.novo"
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
ssl = on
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
  # A port free when asked may be taken before the server binds it: another
  # one then.
  for vez in 1 2 3 4 5; do
    porta=$(portaLivre) || { echo "pgcluster: no free port" >&2; exit 1; }
    if run "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "-p $porta" -w -t 60 start >/dev/null; then
      echo "$porta" >"$dir/porta"
      exit 0
    fi
    run "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  done
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    run "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*) echo "pgcluster: start|stop" >&2; exit 2 ;;
esac
