#!/usr/bin/env bash
# Builds everything and runs every test, offscreen, once on the SQLite files and
# once on a throwaway PostgreSQL cluster (started in a temporary folder, stopped
# and removed at the end, also when a test fails); a test that never asks which
# engine it runs on runs on the files alone. Fails when either run fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
# The longest tests start first: on a fresh clone ctest knows no times yet and
# would start them in the order they are declared, some at the very end, one
# core working alone on them while the other waits. Afterwards ctest keeps
# the times of each run in that file itself.
mkdir -p build/Testing/Temporary
[ -f build/Testing/Temporary/CTestCostData.txt ] || cp tests/CTestCostData.txt build/Testing/Temporary/
# The run on the files notes the tests that never ask which engine the suite
# runs for (see tests/support/Fixtures.cpp); they run the same on the server,
# so its run leaves them out (their label sem_motor).
rm -rf build/Testing/sem-motor
rc=0
echo "== SQLite"
(cd build && LUMORA_TESTES_SEM_MOTOR="$PWD/Testing/sem-motor" QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300) || rc=1
echo "== PostgreSQL"
scripts/testservidor.sh build --label-exclude sem_motor --parallel "$(nproc)" --timeout 300 || rc=1
exit $rc
