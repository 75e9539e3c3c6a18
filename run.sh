#!/usr/bin/env bash
# Builds the program if needed and starts it on a working folder (created with
# a fresh database when new). Usage: ./run.sh [folder] [station kind]
# The folder defaults to "loja" on drive c (~/.local/share/lumora/drives/c).
# The start itself is the installed package's (scripts/lumora-loja).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh lumora
LUMORA_PROGRAMA="$PWD/build/src/app/lumora" exec scripts/lumora-loja "$@"
