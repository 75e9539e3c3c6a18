#!/usr/bin/env bash
# Runs the built test suite on a throwaway PostgreSQL cluster: started here in a temporary
# folder, stopped and removed at the end, also when a test fails or the run is interrupted.
# The stations connect as a shop's do: by address and port over TCP, with SSL required;
# LUMORA_TEST_LIGACAO=socket runs them on the cluster's Unix socket instead.
# Extra arguments go to ctest (e.g. -R test_counter -j3).
#   scripts/testservidor.sh [build-dir] [ctest arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
# ctest keeps each test's time of the last run in one file of the build
# folder and starts the longest first; a test of the server alone takes no
# time on the files, so the server's times are kept apart from the files',
# in CTestCostData-servidor.txt (at first the repository's), and put in
# place for this run only.
tempos=$build/Testing/Temporary
mkdir -p "$tempos"
[ -f "$tempos/CTestCostData-servidor.txt" ] || cp "$here/../tests/CTestCostData-servidor.txt" "$tempos/"
[ ! -f "$tempos/CTestCostData.txt" ] || mv "$tempos/CTestCostData.txt" "$tempos/CTestCostData-ficheiros.txt"
mv "$tempos/CTestCostData-servidor.txt" "$tempos/CTestCostData.txt"
repoeTempos() {
  [ -z "${repostos:-}" ] || return 0
  repostos=1
  [ ! -f "$tempos/CTestCostData.txt" ] || mv "$tempos/CTestCostData.txt" "$tempos/CTestCostData-servidor.txt"
  [ ! -f "$tempos/CTestCostData-ficheiros.txt" ] || mv "$tempos/CTestCostData-ficheiros.txt" "$tempos/CTestCostData.txt"
}
cluster=$(mktemp -d "${TMPDIR:-/tmp}/lumora-pg.XXXXXX")
trap 'repoeTempos; "$here/pgcluster.sh" stop "$cluster"' EXIT INT TERM
"$here/pgcluster.sh" start "$cluster"
porta=$(cat "$cluster/porta")
if [ "${LUMORA_TEST_LIGACAO:-tcp}" = socket ]; then
  host="$cluster/sock"
else
  host=127.0.0.1
  # the client library refuses a connection the server would give without SSL
  export PGSSLMODE=require
fi
cd "$build"
export PGHOST="$host" PGPORT="$porta"
LUMORA_TEST_SERVIDOR="$host" LUMORA_TEST_PORTA="$porta" QT_QPA_PLATFORM=offscreen ctest --output-on-failure "$@"
