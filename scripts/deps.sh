#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
# sqlite3: the command-line tool, only for the repair tests to compare what it reads of a damaged file.
# libpq-dev: the server's client library, to cancel a statement the server does not answer
# (and the benchmarks' floors through the engine's own calls).
# lld: a faster linker, used when present.
# dpkg-dev: dpkg-shlibdeps, which gives the workstation's package (cpack -G DEB) its dependencies.
# fonts-liberation: the faces the program prints with (Liberation Sans, Mono, Serif).
pkgs=(cmake ninja-build g++ lld ccache qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libgtest-dev poppler-utils fonts-dejavu-core
  fonts-liberation
  qt6-translations-l10n cups-client postgresql libqt6sql6-psql libpq-dev
  sqlite3 dpkg-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
