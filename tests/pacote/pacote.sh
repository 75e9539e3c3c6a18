#!/usr/bin/env bash
# Makes the workstation's Debian package from the build, unpacks it into a
# scratch root (dpkg-deb -x, nothing installed on this machine) and checks it:
# its control file names the program's dependencies, it carries no maintainer
# script and nothing outside /usr, the office menu entry and its icon are
# there, and the menu entry's command starts the unpacked program offscreen on
# a fresh folder, which comes up with its database and ends cleanly. With
# LUMORA_TEST_SERVIDOR (the test cluster's address or socket folder, LUMORA_TEST_PORTA its port) the folder names a
# fresh server database instead.
#   pacote.sh CPACK BUILD-DIR
set -euo pipefail
cpack=$1
build=$2
scratch=$(mktemp -d /tmp/lumora-pacote.XXXXXX)
base=""
limpa() {
  if [ -n "$base" ]; then
    psql -X -q -h "$LUMORA_TEST_SERVIDOR" -p "${LUMORA_TEST_PORTA:-5432}" -U lumora -d postgres -c "drop database if exists $base" >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap limpa EXIT
falha() { echo "FALHA: $*" >&2; exit 1; }

# The package, made in the scratch folder (cpack's own work folder included).
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; falha "cpack"; }
debs=("$scratch"/cpack/lumora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || falha "no single lumora_*.deb in $(ls "$scratch/cpack")"
deb=${debs[0]}

# The control file.
[ "$(dpkg-deb -f "$deb" Package)" = lumora ] || falha "package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
nomes=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql \
         libpq5 libsqlite3-0 libstdc++6 libc6 fonts-liberation; do
  grep -qxF "$p" <<<"$nomes" || falha "Depends lacks $p"
done
dpkg-deb -e "$deb" "$scratch/control"
for s in preinst postinst prerm postrm conffiles; do
  [ ! -e "$scratch/control/$s" ] || falha "the package carries $s"
done
# Every file under /usr: nothing in a working folder or the user's home.
fora=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr(/.*)?)?$' || true)
[ -z "$fora" ] || falha "files outside /usr: $fora"

# Unpacked into a scratch root.
root="$scratch/raiz"
dpkg-deb -x "$deb" "$root"
for prog in lumora lumora-loja lumora-muda; do
  [ -x "$root/usr/bin/$prog" ] || falha "the package lacks /usr/bin/$prog"
done
entry="$root/usr/share/applications/lumora.desktop"
[ -f "$entry" ] || falha "no menu entry"
grep -qx 'Categories=Office;' "$entry" || falha "the entry is not in the office menu"
grep -qx 'Icon=lumora' "$entry" || falha "the entry names no icon lumora"
[ -s "$root/usr/share/icons/hicolor/scalable/apps/lumora.svg" ] || falha "no icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a comando <<<"$exec_line"
[ -x "$root/usr/bin/${comando[0]}" ] || falha "the entry's command ${comando[0]} is not in the package"
[ -x "$root/usr/bin/lumora" ] || falha "no program"

# A fresh station: its own data folder, drive c and settings; the entry's
# command found on the PATH, as the desktop finds it in /usr/bin.
drive="$scratch/c"
loja="$drive/loja"
if [ -n "${LUMORA_TEST_SERVIDOR:-}" ]; then
  base="pacote_$$"
  psql -X -q -h "$LUMORA_TEST_SERVIDOR" -p "${LUMORA_TEST_PORTA:-5432}" -U lumora -d postgres -c "create database $base" >/dev/null
  mkdir -p "$loja"
  printf '[Servidor]\nhost=%s\nporta=%s\nbase=%s\nutilizador=lumora\n' "$LUMORA_TEST_SERVIDOR" "${LUMORA_TEST_PORTA:-5432}" "$base" >"$loja/servidor.ini"
fi
mkdir -p "$scratch/casa"
set +e
env -u LUMORA_PROGRAMA HOME="$scratch/casa" XDG_DATA_HOME="$scratch/casa/dados" LUMORA_DRIVE_C="$drive" \
  LUMORA_SETTINGS_DIR="$scratch/definicoes" QT_QPA_PLATFORM=offscreen LUMORA_EXIT_WHEN_SHOWN=1 \
  PATH="$root/usr/bin:$PATH" timeout 120 "${comando[@]}" >"$scratch/saida.log" 2>&1
rc=$?
set -e
[ $rc -eq 0 ] || { cat "$scratch/saida.log" >&2; falha "the program ended with $rc"; }
if [ -n "$base" ]; then
  [ ! -e "$loja/wkora7.db" ] || falha "a station on the server made a SQLite file"
  n=$(psql -X -At -h "$LUMORA_TEST_SERVIDOR" -p "${LUMORA_TEST_PORTA:-5432}" -U lumora -d "$base" \
        -c "select count(*) from information_schema.tables where table_schema = 'main'")
  [ "$n" -gt 0 ] || falha "the server database got no tables"
else
  [ -s "$loja/wkora7.db" ] || falha "no database in the fresh folder"
fi
echo "ok: $(basename "$deb")"
