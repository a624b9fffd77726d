#!/usr/bin/env bash
# The shared winners database's stall benchmarks (SharedWinnersBench: DrawWithTheServer, ClaimWithTheRowLocked)
# in a network namespace of their own, with a PostgreSQL server of the test cluster script started in it and
# reached over TCP, so the loopback can be taken down and brought up again without touching anything
# outside (the namespace has only its own loopback).
#
#   bench/shared_db_stalls.sh BUILD_DIR [FILTER]
#
# BUILD_DIR is a build with -DPRIZEDRAW_BENCH=ON. Run as root (unshare -n, ip link). For painted frames run
# it on a display: DISPLAY=:N QT_QPA_PLATFORM=xcb (an X server's socket file is reached from the namespace).
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
filter=${2:-DrawWithTheServer|ClaimWithTheRowLocked}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
exec unshare -n bash -c '
set -euo pipefail
ip link set lo up
eval "$("$1/scripts/pg-test-cluster.sh" start)"
trap "\"$1/scripts/pg-test-cluster.sh\" stop \"\$PRIZEDRAW_TEST_PG_DIR\"" EXIT
export PRIZEDRAW_BENCH_PG_URI="$PRIZEDRAW_TEST_PG_TCP_URI" PRIZEDRAW_BENCH_PG_DIR="$PRIZEDRAW_TEST_PG_DIR" PRIZEDRAW_BENCH_NETNS=1
"$2/bench/SharedWinnersBench" --benchmark_filter="$3" --benchmark_counters_tabular=true
' shared_db_stalls "$source_dir" "$build" "$filter"
