#!/usr/bin/env bash
# Builds the program if needed and starts it on a working folder (created with
# a fresh database when new). Usage: ./run.sh [folder] [station kind]
# The folder defaults to "loja" on drive c (~/.local/share/lumora/drives/c).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh lumora
folder="${1:-loja}"
station="${2:-SE}"
if [[ "$folder" = /* ]]; then
  # An absolute folder: drive c is the root of the file system.
  export LUMORA_DRIVE_C=/
  mkdir -p "$folder"
  exec build/src/app/lumora c "${folder#/}" "$station"
fi
drive="${LUMORA_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/lumora/drives/c}"
mkdir -p "$drive/$folder"
exec build/src/app/lumora c "$folder" "$station"
