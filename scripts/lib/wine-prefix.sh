# shellcheck shell=bash
# The throwaway Wine prefixes of the scripts (scripts/test, scripts/build-windows,
# tools/export-time-zones), each in a folder of its own: DIR/prefix, with wineboot's log beside it.

# relogio_wine_prefix_create DIR: a new prefix in DIR/prefix, ready for use when this returns, made
# without Wine's chatter and without its Mono and Gecko prompts. wineboot's output goes to
# DIR/wineboot.log, and to stderr as well when it fails.
relogio_wine_prefix_create() {
  local dir=$1
  WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wineboot --init </dev/null >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log" >&2; return 1; }
  WINEPREFIX=$dir/prefix wineserver -w
}

# relogio_wine_prefix_remove DIR: ends the Wine server of DIR/prefix, first, while the folder that holds
# its socket is still there, then removes DIR.
relogio_wine_prefix_remove() {
  local dir=$1
  WINEPREFIX=$dir/prefix wineserver -k >/dev/null 2>&1 || true
  rm -rf "$dir"
}
