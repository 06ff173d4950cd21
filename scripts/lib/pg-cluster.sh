# shellcheck shell=bash
# The PostgreSQL 15 clusters the scripts make for themselves (scripts/test, scripts/run, bench/run,
# bench/alignment): made and run by the postgres user, reached over loopback on a port nothing else
# answers on.

relogio_pgbin=/usr/lib/postgresql/15/bin

# relogio_free_port [TRIES]: a loopback TCP port that nothing answers on, on stdout, out of TRIES
# (default 50) random ones from 20000 to 49999; fails, saying so, when none of them is free.
# shellcheck disable=SC2120 # TRIES is optional
relogio_free_port() {
  local tries=${1:-50} candidate
  for _ in $(seq 1 "$tries"); do
    candidate=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
      echo "$candidate"
      return 0
    fi
  done
  echo "no free loopback port found" >&2
  return 1
}

# relogio_pg_password: a new random password of letters and digits, on stdout.
relogio_pg_password() {
  head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9'
}

# relogio_initdb DATA LOG [OPTION...]: a new cluster in DATA, made by the postgres user, with the
# superuser postgres, UTF8 and the C.UTF-8 locale and the options given (authentication, password file).
# initdb's output goes to LOG, and to stderr as well when it fails.
relogio_initdb() {
  local data=$1 log=$2
  shift 2
  runuser -u postgres -- "$relogio_pgbin/initdb" -D "$data" -U postgres "$@" -E UTF8 --locale=C.UTF-8 \
    >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

# relogio_pg_throwaway_start DIR PORT PASSWORD: in DIR, an empty folder that becomes the postgres
# user's, a cluster (DIR/data) whose superuser postgres has PASSWORD, listening on 127.0.0.1:PORT with
# its socket in DIR, holding an empty database "control". When it fails, the log that says why goes to
# stderr.
relogio_pg_throwaway_start() {
  local dir=$1 port=$2 password=$3
  # Each step checked here: a caller's `|| exit` turns set -e off inside the function.
  chown postgres:postgres "$dir" && chmod 700 "$dir" || return 1
  install -m 600 -o postgres -g postgres /dev/null "$dir/pwfile" || return 1
  printf '%s\n' "$password" >"$dir/pwfile" || return 1
  relogio_initdb "$dir/data" "$dir/initdb.log" --auth=scram-sha-256 --pwfile="$dir/pwfile" || return 1
  runuser -u postgres -- "$relogio_pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir" start >/dev/null \
    || { cat "$dir/server.log" >&2; return 1; }
  PGPASSWORD=$password "$relogio_pgbin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qAt \
    -c 'create database control' >/dev/null
}

# relogio_pg_throwaway_remove DIR: stops the cluster that relogio_pg_throwaway_start made in DIR, when
# it runs, and removes DIR.
relogio_pg_throwaway_remove() {
  local dir=$1
  if [ -f "$dir/data/postmaster.pid" ]; then
    runuser -u postgres -- "$relogio_pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

# relogio_pg_stop_installations ROOT: stops at once every cluster still running in an installation
# ROOT/*/PostgreSQL/data, as tests and benchmarks lay them out: the ones whose run died before it could
# stop them.
relogio_pg_stop_installations() {
  local pidfile
  for pidfile in "$1"/*/PostgreSQL/data/postmaster.pid; do
    [ -f "$pidfile" ] || continue
    runuser -u postgres -- "$relogio_pgbin/pg_ctl" -D "$(dirname "$pidfile")" -m immediate -w stop \
      >/dev/null 2>&1 || true
  done
}
