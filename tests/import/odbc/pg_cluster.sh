#!/bin/sh
# A throw-away PostgreSQL cluster for the ODBC tests, on a unix socket only.
#   pg_cluster.sh start <info-file> <schema.sql>   writes the socket folder to <info-file>
#   pg_cluster.sh stop <info-file>
# PostgreSQL refuses to run as root: as root the cluster belongs to "postgres".
set -eu
action=$1
info=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case $action in
start)
  [ -f "$info" ] && "$0" stop "$info" || true
  dir=$(mktemp -d /tmp/tessaly-pg.XXXXXX)
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-k $dir -c listen_addresses= -p 5432 -c fsync=off" start >/dev/null
  # Read by this shell: the postgres user may not reach the source tree.
  as_owner "$bin/psql" -h "$dir" -p 5432 -U postgres -d postgres -v ON_ERROR_STOP=1 -q <"$3"
  echo "$dir" >"$info"
  ;;
stop)
  [ -f "$info" ] || exit 0
  dir=$(cat "$info")
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir" "$info"
  ;;
esac
