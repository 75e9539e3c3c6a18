#!/usr/bin/env bash
# Builds everything and runs every test, offscreen, once on the SQLite files and
# once on a throwaway PostgreSQL cluster (started in a temporary folder, stopped
# and removed at the end, also when a test fails); a test that never asks which
# engine it runs on runs on the files alone. Fails when either run fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
# The tests' folders, and the throwaway cluster's, in a memory-backed folder
# when the machine has one with room: a fresh shop's files are made with some
# thirty syncs to the disk, which on a disk took most of a test's time (the
# tests check what a station stores and reads back, never the disk under it).
# LUMORA_TESTES_DISCO=1 keeps them in the usual temporary folder.
if [ -z "${LUMORA_TESTES_DISCO:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] \
  && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((2 * 1024 * 1024)) ]; then
  TMPDIR=$(mktemp -d /dev/shm/lumora-testes.XXXXXX)
  # the cluster's server runs as the postgres user when the tests run as root
  chmod 755 "$TMPDIR"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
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
# Twice as many tests at once as there are cores: a test on the server spends
# much of its time waiting for the server's answers.
scripts/testservidor.sh build --label-exclude sem_motor --parallel "$((2 * $(nproc)))" --timeout 300 || rc=1
exit $rc
