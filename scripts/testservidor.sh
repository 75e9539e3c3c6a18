#!/usr/bin/env bash
# Runs the built test suite on a throwaway PostgreSQL cluster: started here in a temporary
# folder (Unix socket only), stopped and removed at the end, also when a test fails or the
# run is interrupted. Extra arguments go to ctest (e.g. -R test_counter -j3).
#   scripts/testservidor.sh [build-dir] [ctest arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
shift || true
cluster=$(mktemp -d /tmp/lumora-pg.XXXXXX)
trap '"$here/pgcluster.sh" stop "$cluster"' EXIT INT TERM
"$here/pgcluster.sh" start "$cluster"
cd "$build"
LUMORA_TEST_SERVIDOR="$cluster/sock" QT_QPA_PLATFORM=offscreen ctest --output-on-failure "$@"
