# shellcheck shell=bash
# The emulated host's services.ini for a demo installation (scripts/run): each service's commands run
# scripts/demo-service on the demo's root. The emulated host hands every command line to /bin/sh -c,
# so each path in it is single-quoted, a ' inside written as '\'': a folder named like "demo $(…)" is
# then a name and nothing else.

# relogio_sh_quote TEXT: TEXT as one single-quoted word of sh.
relogio_sh_quote() {
  local text=$1 closed="'\\''"
  printf "'%s'" "${text//"'"/$closed}"
}

# relogio_services_ini SERVICE-SCRIPT DEMO-ROOT: the file's text on stdout.
relogio_services_ini() {
  local service demo
  service=$(relogio_sh_quote "$1")
  demo=$(relogio_sh_quote "$2")
  cat <<EOF
[pgsql-9.6]
start=$service $demo database start
stop=$service $demo database stop
state=$service $demo database state

[SrvBackupKelo]
start=$service $demo backup start
stop=$service $demo backup stop
state=$service $demo backup state
EOF
}
