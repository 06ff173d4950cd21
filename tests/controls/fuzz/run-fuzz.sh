#!/bin/sh
# Builds the libFuzzer target of the text helpers and validators with clang and runs it for a bounded time.
# usage: run-fuzz.sh <build folder> <seconds>
# Exit code: non-zero when the build fails or the fuzzer finds a crash or a broken property.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=$2
cmake=${CMAKE:-cmake}
cxx=${RELOGIO_FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
[ -n "$cxx" ] || { echo "run-fuzz.sh: clang++ not found (packages clang and libclang-rt-14-dev)" >&2; exit 1; }

"$cmake" -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= >/dev/null
"$cmake" --build "$build" -j 2

# A few well-formed texts give the fuzzer a start; the corpus it grows stays in the build folder.
corpus=$build/corpus
mkdir -p "$corpus"
n=0
for seed in '25/12/2018 14:30:15' '12/2018' '23:59' '1234,56' '-1,5E20' '111.222.333-44' \
            '11.222.333/0001-81' '(11) 98765-4321' '0800 707 1234' 'abc-1234' '00000-000' \
            '35180100000000000000005500100000000110000009' '00\/0000;0' '12.abc.345/01DE-35' \
            '52060412ABC34501DE35550120000007800267301612'; do
  n=$((n + 1))
  printf '%s' "$seed" >"$corpus/seed-$n"
done

# A small quarantine: the machine is shared, and the inputs are tiny.
ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=10} \
exec "$build/kelo_text_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$build/" "$corpus"
