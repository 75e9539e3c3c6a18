#!/usr/bin/env bash
# Builds the program if needed and starts it on a working folder (created with
# a fresh database when new). Usage: ./run.sh [folder] [station kind]
# The folder defaults to "loja" on drive c (~/.local/share/lumora/drives/c).
set -euo pipefail
cd "$(dirname "$0")"
folder="${1:-loja}"
station="${2:-SE}"
# The program splits its command line at blanks: a blank inside a word would
# shift the words after it (another folder, another station).
if [[ "$folder" =~ [[:space:]] ]]; then
  echo "run.sh: o nome da pasta não pode ter espaços: '$folder'" >&2
  exit 2
fi
if [[ "$station" =~ [[:space:]] ]]; then
  echo "run.sh: o posto tem de ser uma palavra sem espaços: '$station'" >&2
  exit 2
fi
scripts/deps.sh
scripts/build.sh lumora
if [[ "$folder" = /* ]]; then
  # An absolute folder: drive w is the root of the file system. Drive c stays
  # where it is, for the preview file and the printer's PDF file.
  export LUMORA_DRIVE_W=/
  mkdir -p "$folder"
  exec build/src/app/lumora w "${folder#/}" "$station"
fi
drive="${LUMORA_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/lumora/drives/c}"
mkdir -p "$drive/$folder"
exec build/src/app/lumora c "$folder" "$station"
