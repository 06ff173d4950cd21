# shellcheck shell=bash
# The parallel jobs of every build the scripts run (scripts/test, scripts/run, scripts/build-windows,
# bench/run, bench/alignment): RELOGIO_JOBS when it is set, else one per core.

# relogio_jobs: the number of jobs, on stdout; fails, saying why, when RELOGIO_JOBS is not a whole
# number above zero.
relogio_jobs() {
  local jobs=${RELOGIO_JOBS:-$(nproc)}
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "RELOGIO_JOBS must be a whole number above zero, not '$jobs'" >&2
    return 1
  fi
  printf '%s\n' "$jobs"
}
