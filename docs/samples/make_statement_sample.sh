#!/bin/sh
# Prints docs/samples/KONTOAUSZ.pdf: the account statements of a small sample
# firm's debtors and general-ledger accounts for June 2024, made with the
# command line on a temporary data root. Usage (repository root, after a
# build): KONTORIX_SHARE=$PWD/build/share/kontorix sh docs/samples/make_statement_sample.sh build/bin/kontorix-cli docs/samples
set -e
CLI=$(realpath "$1")
OUT=$(realpath "$2")
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export XDG_CONFIG_HOME="$ROOT/config"
K="$CLI --data $ROOT/P"
$K init >/dev/null
$K company create --firma1 "Muster Bürobedarf GmbH" --firma2 "Papier und Schreibwaren" --vorname Erika \
   --name Muster --strasse "Königsplatz 12" --plz 34117 --ort Kassel --steuernummer "026/234/56789" \
   --finanzamt "Finanzamt Kassel" --f-strasse "Goethestraße 43" --f-plz 34119 --f-port Kassel \
   --chart "SKR 03" --year 2024 >/dev/null
$K company open 1 >/dev/null
$K account add 10001 --name "Stadtwerke Kassel" --class 4,9999,9999,9999 >/dev/null
post() { $K post --date "$1" --debit "$2" --credit "$3" --amount "$4" --doc "$5" --text "$6" >/dev/null; }
post 2024-01-02 1200 9000 18400.00 EB1 "Eröffnung Bank"
post 2024-03-12 10001 8400 1190.00 RE-1041 "Büromaterial März"
post 2024-04-15 1200 10001 1190.00 KA-088 "Zahlung RE-1041"
post 2024-06-04 10001 8400 2380.00 RE-1077 "Kopierpapier Juni"
post 2024-06-11 4930 1200 238.00 ER-512 "Druckerpatronen"
post 2024-06-20 1200 10001 1000.00 KA-102 "Teilzahlung RE-1077"
post 2024-06-28 4210 1200 1450.00 DA-06 "Miete Juni"
$K statements --month 6 --range 1200-10001 --vat-separate --pdf "$OUT/KONTOAUSZ.pdf"
