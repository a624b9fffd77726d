#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests of the shared winners database.
#
#   pg-test-cluster.sh start [DIR]   makes a cluster in DIR (a new temporary folder when not given), starts it
#                                    and prints the shell lines that export its URI and folder
#   pg-test-cluster.sh pause DIR     stops the server and keeps its data (a server that went away)
#   pg-test-cluster.sh resume DIR    starts it again
#   pg-test-cluster.sh freeze DIR    stops the server's processes where they stand (SIGSTOP): a server that
#                                    hangs, its connections open and its port taking new ones
#   pg-test-cluster.sh thaw DIR      lets them go on (SIGCONT)
#   pg-test-cluster.sh stop DIR      stops the server and removes the folder; nothing to do when it is gone
#
# PRIZEDRAW_PG_DURABLE=1 keeps PostgreSQL's durable commits (for benchmarks that compare with the local
# file); by default the server skips them, as nothing it holds outlives the test run.
#
# The server runs as an unprivileged user (PostgreSQL refuses to run as root, and CI runs as root): the
# "postgres" user of Debian's package, or "prizedraw-pg", made here when neither exists. It listens on a
# Unix socket inside its folder and on a free loopback port with TLS (a certificate made for it), trusts
# local connections and keeps nothing durable: it lives for one test run.
set -euo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
DB_USER=prizedraw
DB_NAME=prizedraw_test

run_as() {
  if [ "$(id -u)" -eq 0 ]; then
    local user=postgres
    if ! id -u "$user" >/dev/null 2>&1; then
      user=prizedraw-pg
      id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    fi
    # runuser keeps no terminal and needs no password; the folder is the user's own.
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

owner_of_clusters() {
  if [ "$(id -u)" -ne 0 ]; then id -un; elif id -u postgres >/dev/null 2>&1; then echo postgres; else echo prizedraw-pg; fi
}

server_start() {
  local dir=$1 port
  port=$(cat "$dir/port")
  run_as "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "-p $port" start >/dev/null
}

# Another test run on the machine may hold a port: a few random ones are tried.
server_start_on_free_port() {
  local dir=$1 try
  for try in 1 2 3 4 5 6; do
    echo $((20000 + RANDOM % 30000)) >"$dir/port"
    server_start "$dir" && return 0
  done
  return 1
}

cmd=${1:-}
case "$cmd" in
start)
  dir=${2:-}
  if [ -z "$dir" ]; then
    dir=$(mktemp -d /tmp/prizedraw-pg.XXXXXX)
  else
    mkdir -p "$dir"
  fi
  chmod 0755 "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    run_as true # makes the user when needed
    chown "$(owner_of_clusters)" "$dir"
  fi
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    run_as "$PG_BIN/initdb" -D "$dir/data" -U "$DB_USER" --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    openssl req -x509 -newkey rsa:2048 -nodes -days 3 -subj /CN=localhost -keyout "$dir/server.key" \
      -out "$dir/server.crt" >/dev/null 2>&1
    chmod 0600 "$dir/server.key"
    [ "$(id -u)" -ne 0 ] || chown "$(owner_of_clusters)" "$dir/server.key" "$dir/server.crt"
    cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
ssl = on
ssl_cert_file = '$dir/server.crt'
ssl_key_file = '$dir/server.key'
max_connections = 60
shared_buffers = 128MB
EOF
    if [ "${PRIZEDRAW_PG_DURABLE:-0}" != 1 ]; then
      printf 'fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n' >>"$dir/data/postgresql.conf"
    fi
  fi
  server_start_on_free_port "$dir" || { cat "$dir/server.log" >&2; exit 1; }
  PORT=$(cat "$dir/port")
  # The test database, made once.
  if ! run_as "$PG_BIN/psql" -h "$dir" -p "$PORT" -U "$DB_USER" -d postgres -Atqc \
    "select 1 from pg_database where datname = '$DB_NAME'" | grep -q 1; then
    run_as "$PG_BIN/createdb" -h "$dir" -p "$PORT" -U "$DB_USER" "$DB_NAME"
  fi
  # A Unix socket in a folder is written as the host parameter of the URI.
  echo "export PRIZEDRAW_TEST_PG_URI='postgresql://$DB_USER@/$DB_NAME?host=$dir&port=$PORT'"
  echo "export PRIZEDRAW_TEST_PG_TCP_URI='postgresql://$DB_USER@127.0.0.1:$PORT/$DB_NAME'"
  echo "export PRIZEDRAW_TEST_PG_DIR='$dir'"
  ;;
pause)
  dir=${2:?folder}
  run_as "$PG_BIN/pg_ctl" -D "$dir/data" -w -t 60 -m fast stop >/dev/null
  ;;
resume)
  dir=${2:?folder}
  # The same port, so a URI made before the pause still reaches it.
  server_start "$dir"
  ;;
freeze | thaw)
  dir=${2:?folder}
  signal=STOP
  [ "$cmd" = thaw ] && signal=CONT
  # The postmaster and every process it started, by their ids.
  pid=$(head -n 1 "$dir/data/postmaster.pid")
  kill -s "$signal" "$pid" $(pgrep -P "$pid" || true)
  ;;
stop)
  dir=${2:-}
  [ -n "$dir" ] && [ -d "$dir" ] || exit 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    run_as "$PG_BIN/pg_ctl" -D "$dir/data" -w -t 60 -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start [DIR] | pause DIR | resume DIR | freeze DIR | thaw DIR | stop DIR" >&2
  exit 2
  ;;
esac
