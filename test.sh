#!/usr/bin/env bash
# Builds everything and runs every test, offscreen, once on the SQLite files and
# once on a throwaway PostgreSQL cluster (started in a temporary folder, stopped
# and removed at the end, also when a test fails); a test that never asks which
# engine it runs on runs on the files alone. Fails when either run fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
# The tests' folders, and the throwaway cluster's, in a folder of the run, in
# memory when the machine has a memory-backed folder with room: a fresh
# shop's files are made with some thirty syncs to the disk, which on a disk
# took most of a test's time (the tests check what a station stores and reads
# back, never the disk under it). LUMORA_TESTES_DISCO=1 keeps them on the
# disk. The files of a fresh shop are made there once for the run and copied
# for each test (see TempDb in tests/support/Fixtures.h).
base=${TMPDIR:-/tmp}
if [ -z "${LUMORA_TESTES_DISCO:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] \
  && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((2 * 1024 * 1024)) ]; then
  base=/dev/shm
fi
TMPDIR=$(mktemp -d "$base/lumora-testes.XXXXXX")
# the cluster's server runs as the postgres user when the tests run as root
chmod 755 "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
export TMPDIR LUMORA_TESTES_MODELO="$TMPDIR/modelo"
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
# Twice as many tests at once as there are cores: many tests spend part of
# their time waiting (for the server's answers, for the stations they start,
# for a turn or a timer), a core left idle meanwhile with one test a core.
jobs=$((2 * $(nproc)))
echo "== SQLite"
(cd build && LUMORA_TESTES_SEM_MOTOR="$PWD/Testing/sem-motor" QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure --parallel "$jobs" --timeout 300) || rc=1
echo "== PostgreSQL"
scripts/testservidor.sh build --label-exclude sem_motor --parallel "$jobs" --timeout 300 || rc=1
exit $rc
