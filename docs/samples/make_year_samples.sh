#!/bin/sh
# Prints the evaluations of the sample year (tests/fixtures/make_sample_year.py:
# Muster Bürobedarf GmbH, Kassel, 2024) into OUTDIR, each through the same
# command a user would run. Usage (repository root, after a build):
#   KONTORIX_SHARE=$PWD/build/share/kontorix sh docs/samples/make_year_samples.sh build/bin/kontorix-cli docs/samples/year
set -e
CLI=$(realpath "$1")
mkdir -p "$2"
OUT=$(realpath "$2")
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export XDG_CONFIG_HOME="$ROOT/config"
python3 "$(dirname "$0")/../../tests/fixtures/make_sample_year.py" "$CLI" "$ROOT/P" >/dev/null
K="$CLI --data $ROOT/P"
$K journal --order Datum --pdf "$OUT/Buchungsjournal.pdf" >/dev/null
$K journal --mode 1 --account 1200 --quarter 4 --pdf "$OUT/Kontenjournal_1200.pdf" >/dev/null
$K journal --mode 2 --cost 100 --pdf "$OUT/Kostenstellenjournal_100.pdf" >/dev/null
$K balance-list --with-carry --pdf "$OUT/Saldenliste.pdf" >/dev/null
$K balance-list --group 2 --month 12 --pdf "$OUT/Saldenliste_Debitoren_Dezember.pdf" >/dev/null
$K statements --group 2 --quarter 4 --new-page --pdf "$OUT/Kontoauszuege_Debitoren.pdf" >/dev/null
$K statements --range 1200-1200 --month 12 --vat-separate --pdf "$OUT/Kontoauszug_Bank_Dezember.pdf" >/dev/null
$K balance-sheet --pdf "$OUT/Bilanz.pdf" >/dev/null
$K pl --pdf "$OUT/GuV.pdf" >/dev/null
$K cash-basis --pdf "$OUT/Einnahme-Ausgabe-Rechnung.pdf" >/dev/null
$K bwa --month 12 --pdf "$OUT/BWA_Dezember.pdf" >/dev/null
$K chart --kind saldo --account 1200 --png "$OUT/Grafik_Bank.png" >/dev/null
$K chart --kind gv --view monat --type line --png "$OUT/Grafik_Gewinn.png" >/dev/null
$K op list --view debtors --pdf "$OUT/OP-Liste_Debitoren.pdf" >/dev/null
OP=$($K --format json op list --view debtors | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["Nummer"])')
$K op dun "$OP" 1 --pdf "$OUT/Mahnung_1.pdf" >/dev/null
ls "$OUT"
