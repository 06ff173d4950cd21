#!/bin/sh
# Builds one libFuzzer target of a fuzz project with clang and runs it for a bounded time, starting from
# the project's seed corpus (corpus/<target>/) and dictionary (corpus/<target>.dict) when it has them.
# usage: run-fuzz.sh <project folder> <build folder> <target> <seconds>
# Exit code: non-zero when the build fails or the fuzzer finds a crash or a broken property.
set -eu

project=$(cd "$1" && pwd)
build=$2
target=$3
seconds=$4
cmake=${CMAKE:-cmake}
cxx=${RELOGIO_FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
[ -n "$cxx" ] || { echo "run-fuzz.sh: clang++ not found (packages clang and libclang-rt-14-dev)" >&2; exit 1; }

"$cmake" -S "$project" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= >/dev/null
"$cmake" --build "$build" --target "$target" -j 2

# What the fuzzer finds goes into the build folder; the seeds in the source tree are only read.
found=$build/corpus-$target
mkdir -p "$found"
set -- "$found"
[ -d "$project/corpus/$target" ] && set -- "$@" "$project/corpus/$target"
[ -f "$project/corpus/$target.dict" ] && set -- -dict="$project/corpus/$target.dict" "$@"

# A small quarantine: the machine is shared, and the inputs are small.
ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=10} \
exec "$build/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/$target-" "$@"
