#!/bin/sh
# Fuzzes the readers written here: scripts/fuzz.sh SECONDS [TARGET...]
#
# Builds the fuzz targets with clang, libFuzzer and AddressSanitizer in build-fuzz/ (or $FUZZ_BUILD_DIR),
# writes the seed corpus from the program's own writers, then runs each target (all of them when none is
# named: sheet_xml ods_content xls_formats csv draw_record ini table_store gbk http_form selfie) for SECONDS, one after the other, at the lowest
# priority. Corpora grow in build-fuzz/corpus/TARGET, findings land in build-fuzz/findings/, logs in
# build-fuzz/logs/. The last lines say how many runs each target made and what it found. FUZZ_JOBS sets the
# build's parallel jobs (2, so that fuzzing in the background leaves the machine usable).
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift
targets=${*:-sheet_xml ods_content xls_formats csv draw_record ini table_store gbk http_form selfie}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}

launcher=
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $launcher \
    -DPRIZEDRAW_FUZZ=ON -DPRIZEDRAW_TESTS=OFF -DPRIZEDRAW_BENCH=OFF >/dev/null
fuzz_targets=fuzz_seeds
for t in $targets; do fuzz_targets="$fuzz_targets fuzz_$t"; done
# shellcheck disable=SC2086
nice -n 19 cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target $fuzz_targets

mkdir -p "$build/seeds" "$build/findings" "$build/logs"
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_seeds" "$build/seeds"

status=0
summary=""
for t in $targets; do
    mkdir -p "$build/corpus/$t" "$build/seeds/$t"
    log="$build/logs/$t.log"
    echo "fuzzing $t for $seconds s (log: $log)"
    if QT_QPA_PLATFORM=offscreen nice -n 19 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 \
        -rss_limit_mb=2560 -timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
        "$build/corpus/$t" "$build/seeds/$t" >"$log" 2>&1; then
        found="nothing"
    else
        found="FINDINGS in $build/findings/ (see the log)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    corpus=$(find "$build/corpus/$t" -type f | wc -l)
    summary="$summary$t: ${runs:-?} runs, ${rate:-?}/s, corpus $corpus, found $found
"
done
printf '%s' "$summary"
exit $status
