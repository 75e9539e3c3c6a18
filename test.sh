#!/usr/bin/env bash
# Builds everything and runs every test, offscreen, once on the SQLite files and
# once on a throwaway PostgreSQL cluster (started in a temporary folder, stopped
# and removed at the end, also when a test fails). Fails when either run fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
rc=0
echo "== SQLite"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300) || rc=1
echo "== PostgreSQL"
scripts/testservidor.sh build --parallel "$(nproc)" --timeout 300 || rc=1
exit $rc
