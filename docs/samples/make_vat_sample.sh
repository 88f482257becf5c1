#!/bin/sh
# Prints docs/samples/UST_ZEM_2009.pdf: the VAT pre-return of a small sample
# firm for the first quarter of 2009 on the delivered pages of the 2009
# edition, made with the command line on a temporary data root, and shows
# its text version. Usage (repository root, after a build):
#   KONTORIX_SHARE=$PWD/build/share/kontorix sh docs/samples/make_vat_sample.sh build/bin/kontorix-cli docs/samples
set -e
CLI=$(realpath "$1")
OUT=$(realpath "$2")
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export XDG_CONFIG_HOME="$ROOT/config"
K="$CLI --data $ROOT/P"
$K init >/dev/null
$K company create --firma1 "Muster Bürobedarf GmbH" --firma2 "Papier und Schreibwaren" --vorname Erika \
   --name Muster --strasse "Königsplatz 12" --plz 34117 --ort Kassel --telefon "0561 7654321" \
   --e-mail "info@muster-buero.example" --steuernummer "026.234.56789" --land 6 \
   --finanzamt "Finanzamt Kassel-Hofgeismar" --f-strasse "Goethestraße 43" --f-plz 34119 --f-port Kassel \
   --chart "SKR 03" --year 2009 >/dev/null
$K company open 1 >/dev/null
post() { $K post --date "$1" --debit "$2" --credit "$3" --amount "$4" --doc "$5" --text "$6" >/dev/null; }
post 2009-01-12 1200 8400 11900.00 AR-101 "Büromöbel Januar"
post 2009-02-03 1200 8400 8330.00 AR-117 "Kopierer und Zubehör"
post 2009-02-16 1200 8300 5350.00 AR-124 "Fachbücher"
post 2009-02-20 1200 8125 12000.00 AR-130 "Lieferung Österreich"
post 2009-03-02 1200 8100 2500.00 AR-141 "Untervermietung Lager"
post 2009-03-05 3400 1200 9520.00 ER-512 "Wareneinkauf"
post 2009-03-18 3425 1200 2000.00 ER-533 "Papier aus den Niederlanden"
$K ustva --quarter 1 --documents --zero-blank --pdf "$OUT/UST_ZEM_2009.pdf"
$K ustva --quarter 1 --documents --zero-blank --text
