#!/usr/bin/env python3
"""Writes the delivered charts of accounts and the classification tables.

Reads the collected account facts (skr03.csv, skr04.csv, ustva-kennzahlen.csv
of the reference folder) and writes, below install/data:

  start_jahr/BILANZ.csv, KO_ART.csv, KO_UART.csv   the classification
  rahmen_SKR_03/, rahmen_SKR_04/                    today's charts (from 2007)
  rahmen2006_SKR_03/, rahmen2006_SKR_04/            the charts of 2006 (16 % lines)
  rahmen2007_SKR_03/, rahmen2007_SKR_04/            today's charts again, so that a
                                                    year from 2007 on never falls
                                                    back to the 2006 chart

Usage: make_charts.py REFERENCE_DIR INSTALL_DATA_DIR

Checks on the way: every account lands on a leaf of the classification, every
VAT key names existing accounts, every return line is on the form of the
years the chart serves (ustva-kennzahlen.csv). Only the Python standard
library is used. The build reads the written CSV files, never the reference
folder; run this script again and commit its output whenever the rules below
change. docs/charts.md explains the choices.
"""
import csv
import os
import re
import sys

NONE = 9999  # "no entry" on a classification level

# --- Classification ---------------------------------------------------------
# Rows in the order they are shown. Codes the program relies on:
#   BILANZ  0/1 P&L positions of the credit-natured rule, 3 P&L position whose
#           cash-basis block also takes input VAT, 7 equity, 12 deficit
#   KO_ART  1/3/8/10 income kinds, 4/5/7/9/11 expense kinds, 6 depreciation,
#           13 fixed assets, 17 money accounts, 18 equity, 25 trade payables,
#           26 output VAT, 30/31/32 balance-sheet blocks with added items
#   KO_UART 19 trade receivables, 20 input VAT
BILANZ = [
    # (Art = Ebene0, Bilanzpos, Bilanztext)
    (0, 0, "Betriebliche Erträge"),
    (0, 2, "Betriebliche Aufwendungen"),
    (0, 1, "Finanzergebnis"),
    (0, 3, "Steuern"),
    (0, 5, "Ergebnisverwendung"),
    (1, 4, "A. Anlagevermögen"),
    (1, 6, "B. Umlaufvermögen"),
    (1, 8, "C. Rechnungsabgrenzungsposten"),
    (1, 9, "D. Aktive latente Steuern"),
    (1, 10, "E. Aktiver Unterschiedsbetrag aus der Vermögensverrechnung"),
    (1, 12, "F. Nicht durch Eigenkapital gedeckter Fehlbetrag"),
    (2, 7, "A. Eigenkapital"),
    (2, 11, "B. Rückstellungen"),
    (2, 13, "C. Verbindlichkeiten"),
    (2, 14, "D. Rechnungsabgrenzungsposten"),
    (2, 15, "E. Passive latente Steuern"),
]

KO_ART = [
    # (Art = parent Bilanzpos, Kontenart, Art des Kontos)
    (0, 1, "Umsatzerlöse"),
    (0, 3, "Bestandsveränderungen und andere aktivierte Eigenleistungen"),
    (0, 8, "Sonstige betriebliche Erträge"),
    (2, 4, "Materialaufwand"),
    (2, 5, "Personalaufwand"),
    (2, 6, "Abschreibungen"),
    (2, 7, "Sonstige betriebliche Aufwendungen"),
    (1, 10, "Erträge aus Beteiligungen, Wertpapieren und Zinsen"),
    (1, 9, "Abschreibungen auf Finanzanlagen und Wertpapiere des Umlaufvermögens"),
    (1, 11, "Zinsen und ähnliche Aufwendungen"),
    (4, 14, "I. Immaterielle Vermögensgegenstände"),
    (4, 13, "II. Sachanlagen"),
    (4, 15, "III. Finanzanlagen"),
    (6, 16, "I. Vorräte"),
    (6, 21, "II. Forderungen und sonstige Vermögensgegenstände"),
    (6, 22, "III. Wertpapiere"),
    (6, 17, "IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks"),
    (12, 32, "Nicht durch Eigenkapital gedeckter Fehlbetrag"),
    (7, 18, "I. Gezeichnetes Kapital / Kapital"),
    (7, 23, "Privatkonten"),
    (7, 24, "II. Kapitalrücklage"),
    (7, 27, "III. Gewinnrücklagen"),
    (7, 28, "IV. Gewinnvortrag / Verlustvortrag"),
    (7, 31, "V. Jahresüberschuss / Jahresfehlbetrag"),
    (7, 30, "Nicht abgeschlossene Saldenvorträge"),
    (11, 33, "1. Rückstellungen für Pensionen und ähnliche Verpflichtungen"),
    (11, 34, "2. Steuerrückstellungen"),
    (11, 35, "3. Sonstige Rückstellungen"),
    (13, 36, "1. Anleihen"),
    (13, 37, "2. Verbindlichkeiten gegenüber Kreditinstituten"),
    (13, 38, "3. Erhaltene Anzahlungen auf Bestellungen"),
    (13, 25, "4. Verbindlichkeiten aus Lieferungen und Leistungen"),
    (13, 39, "5. Verbindlichkeiten aus der Annahme gezogener und der Ausstellung eigener Wechsel"),
    (13, 40, "6. Verbindlichkeiten gegenüber verbundenen Unternehmen"),
    (13, 41, "7. Verbindlichkeiten gegenüber Unternehmen, mit denen ein Beteiligungsverhältnis besteht"),
    (13, 42, "8. Sonstige Verbindlichkeiten"),
    (13, 26, "8. Sonstige Verbindlichkeiten: Umsatzsteuer"),
]

KO_UART = [
    # (Kontenart = parent kind, Unterordnung, Unterordnungstext)
    (3, 1, "Erhöhung oder Verminderung des Bestands an fertigen und unfertigen Erzeugnissen"),
    (3, 2, "Andere aktivierte Eigenleistungen"),
    (7, 3, "Raumkosten"),
    (7, 4, "Versicherungen, Beiträge und Abgaben"),
    (7, 5, "Reparaturen und Instandhaltungen"),
    (7, 6, "Fahrzeugkosten"),
    (7, 7, "Werbe- und Reisekosten"),
    (7, 8, "Kosten der Warenabgabe"),
    (7, 9, "Verschiedene betriebliche Kosten"),
    (10, 10, "Erträge aus Beteiligungen"),
    (10, 11, "Erträge aus anderen Wertpapieren und Ausleihungen des Finanzanlagevermögens"),
    (10, 12, "Sonstige Zinsen und ähnliche Erträge"),
    (14, 13, "1. Selbst geschaffene gewerbliche Schutzrechte und ähnliche Rechte und Werte"),
    (14, 14, "2. Entgeltlich erworbene Konzessionen, Schutzrechte, ähnliche Rechte und Werte, Lizenzen"),
    (14, 15, "3. Geschäfts- oder Firmenwert"),
    (14, 16, "4. Geleistete Anzahlungen"),
    (13, 17, "1. Grundstücke, grundstücksgleiche Rechte und Bauten"),
    (13, 18, "2. Technische Anlagen und Maschinen"),
    (13, 21, "3. Andere Anlagen, Betriebs- und Geschäftsausstattung"),
    (13, 22, "4. Geleistete Anzahlungen und Anlagen im Bau"),
    (15, 23, "1. Anteile an verbundenen Unternehmen"),
    (15, 24, "2. Ausleihungen an verbundene Unternehmen"),
    (15, 25, "3. Beteiligungen"),
    (15, 26, "4. Ausleihungen an Unternehmen, mit denen ein Beteiligungsverhältnis besteht"),
    (15, 27, "5. Wertpapiere des Anlagevermögens"),
    (15, 28, "6. Sonstige Ausleihungen"),
    (16, 29, "1. Roh-, Hilfs- und Betriebsstoffe"),
    (16, 30, "2. Unfertige Erzeugnisse, unfertige Leistungen"),
    (16, 31, "3. Fertige Erzeugnisse und Waren"),
    (16, 32, "4. Geleistete Anzahlungen"),
    (21, 19, "1. Forderungen aus Lieferungen und Leistungen"),
    (21, 33, "2. Forderungen gegen verbundene Unternehmen"),
    (21, 34, "3. Forderungen gegen Unternehmen, mit denen ein Beteiligungsverhältnis besteht"),
    (21, 35, "4. Sonstige Vermögensgegenstände"),
    (21, 20, "4. Sonstige Vermögensgegenstände: Vorsteuer"),
    (22, 36, "1. Anteile an verbundenen Unternehmen"),
    (22, 37, "2. Sonstige Wertpapiere"),
    (27, 38, "1. Gesetzliche Rücklage"),
    (27, 39, "2. Rücklage für Anteile an einem herrschenden oder mehrheitlich beteiligten Unternehmen"),
    (27, 40, "3. Satzungsmäßige Rücklagen"),
    (27, 41, "4. Andere Gewinnrücklagen"),
]

# Balance-sheet and P&L items of the reference's position column, as
# (Ebene0, Ebene1, Ebene2, Ebene3).
HGB_ITEMS = {
    "Aktiva A.I.1": (1, 4, 14, 13), "Aktiva A.I.2": (1, 4, 14, 14),
    "Aktiva A.I.3": (1, 4, 14, 15), "Aktiva A.I.4": (1, 4, 14, 16),
    "Aktiva A.II.1": (1, 4, 13, 17), "Aktiva A.II.2": (1, 4, 13, 18),
    "Aktiva A.II.3": (1, 4, 13, 21), "Aktiva A.II.4": (1, 4, 13, 22),
    "Aktiva A.III.1": (1, 4, 15, 23), "Aktiva A.III.2": (1, 4, 15, 24),
    "Aktiva A.III.3": (1, 4, 15, 25), "Aktiva A.III.4": (1, 4, 15, 26),
    "Aktiva A.III.5": (1, 4, 15, 27), "Aktiva A.III.6": (1, 4, 15, 28),
    "Aktiva B.I.1": (1, 6, 16, 29), "Aktiva B.I.2": (1, 6, 16, 30),
    "Aktiva B.I.3": (1, 6, 16, 31), "Aktiva B.I.4": (1, 6, 16, 32),
    "Aktiva B.II.1": (1, 6, 21, 19), "Aktiva B.II.2": (1, 6, 21, 33),
    "Aktiva B.II.3": (1, 6, 21, 34), "Aktiva B.II.4": (1, 6, 21, 35),
    "Aktiva B.III.1": (1, 6, 22, 36), "Aktiva B.III.2": (1, 6, 22, 37),
    "Aktiva B.IV": (1, 6, 17, NONE),
    "Aktiva C": (1, 8, NONE, NONE), "Aktiva D": (1, 9, NONE, NONE), "Aktiva E": (1, 10, NONE, NONE),
    "Passiva A.I": (2, 7, 18, NONE), "Passiva A.II": (2, 7, 24, NONE),
    "Passiva A.III.1": (2, 7, 27, 38), "Passiva A.III.2": (2, 7, 27, 39),
    "Passiva A.III.3": (2, 7, 27, 40), "Passiva A.III.4": (2, 7, 27, 41),
    "Passiva A.IV": (2, 7, 28, NONE), "Passiva A.V": (2, 7, 31, NONE),
    "Passiva B.1": (2, 11, 33, NONE), "Passiva B.2": (2, 11, 34, NONE), "Passiva B.3": (2, 11, 35, NONE),
    "Passiva C.1": (2, 13, 36, NONE), "Passiva C.2": (2, 13, 37, NONE),
    "Passiva C.3": (2, 13, 38, NONE), "Passiva C.4": (2, 13, 25, NONE),
    "Passiva C.5": (2, 13, 39, NONE), "Passiva C.6": (2, 13, 40, NONE),
    "Passiva C.7": (2, 13, 41, NONE), "Passiva C.8": (2, 13, 42, NONE),
    "Passiva D": (2, 14, NONE, NONE), "Passiva E": (2, 15, NONE, NONE),
    "GuV 1": (0, 0, 1, NONE), "GuV 2": (0, 0, 3, 1), "GuV 3": (0, 0, 3, 2), "GuV 4": (0, 0, 8, NONE),
    "GuV 5": (0, 2, 4, NONE), "GuV 5a": (0, 2, 4, NONE), "GuV 6": (0, 2, 5, NONE),
    "GuV 7": (0, 2, 6, NONE), "GuV 7b": (0, 2, 6, NONE),
    "GuV 8": (0, 2, 7, 9), "GuV 8.1": (0, 2, 7, 3), "GuV 8.2": (0, 2, 7, 4), "GuV 8.3": (0, 2, 7, 5),
    "GuV 8.4": (0, 2, 7, 6), "GuV 8.5": (0, 2, 7, 7), "GuV 8.6": (0, 2, 7, 8), "GuV 8.7": (0, 2, 7, 9),
    "GuV 9": (0, 1, 10, 10), "GuV 10": (0, 1, 10, 11), "GuV 11": (0, 1, 10, 12),
    "GuV 12": (0, 1, 9, NONE), "GuV 13": (0, 1, 11, NONE),
    "GuV 14": (0, 3, NONE, NONE), "GuV 15": (0, 3, NONE, NONE),
    # the older 17-item P&L of the [OCA-mis] rows
    "GuV 16": (0, 3, NONE, NONE), "GuV 17": (0, 3, NONE, NONE),
    "GuV Gewinnvortrag": (0, 5, NONE, NONE), "GuV Entnahme": (0, 5, NONE, NONE),
}

# Appropriation of the result booked through the P&L (profit carried forward
# after appropriation, withdrawals from and transfers to reserves out of the
# result); tax-law reserves (§ 6b, § 7g, R 6.6) stay operating items.
APPROPRIATION = re.compile(r"^(Gewinnvortrag|Verlustvortrag) nach Verwendung|^Entnahmen a(us|\.)"
                           r"|^Einstellungen in (gesamthänderisch|andere Ergebnis|die Rücklage für Anteile)")
APPROPRIATION_ITEM = (0, 5, NONE, NONE)
OUTPUT_VAT = (2, 13, 26, NONE)
INPUT_VAT = (1, 6, 21, 20)
CARRY_FORWARD = (3, NONE, NONE, NONE)
PRIVATE_RANGES = {"skr03": (1800, 1999), "skr04": (2100, 2799)}

# --- VAT keys ---------------------------------------------------------------
CHANGE_DATE = "2007-01-01"  # 16 % became 19 %


def vat_keys(chart):
    """The VAT keys of a small firm. Rates and tax accounts change on 2007-01-01.

    The DATEV export picks the automatic DATEV key from the name: "UMS" makes
    an output-tax key, "VOR" an input-tax key. Only the plain domestic keys
    may carry these letters; the others are exported with their tax booked
    out, so their names say "USt"/"VSt". Names hold at most 40 characters.
    """
    a = {
        "skr03": dict(ust7=1771, ust16=1775, ust19=1776, ist7=1761, ist19=1766,
                      vst7=1571, vst16=1575, vst19=1576,
                      igust7=1772, igust16=1773, igust19=1774, igvst7=1572, igvst16=1573, igvst19=1574,
                      b13ust_old=1785, b13ust=1787, b13vst_old=1578, b13vst=1577,
                      sk_given7=8731, sk_given19=8736, red7=8710, red19=8720,
                      sk_recv7=3731, sk_recv19=3736, bonus7=3750, bonus19=3760),
        "skr04": dict(ust7=3801, ust16=3805, ust19=3806, ist7=3811, ist19=3816,
                      vst7=1401, vst16=1405, vst19=1406,
                      igust7=3802, igust16=3803, igust19=3804, igvst7=1402, igvst16=1403, igvst19=1404,
                      b13ust_old=3836, b13ust=3837, b13vst_old=1409, b13vst=1407,
                      sk_given7=4731, sk_given19=4736, red7=4710, red19=4720,
                      sk_recv7=5731, sk_recv19=5736, bonus7=5750, bonus19=5760),
    }[chart]
    # MwSt_Satz, Name, MwSt, NMwSt, Steuerkonto, NSteuerkonto, IST_Steuerkonto, Skonto, Minderung, UST-Pos, DateV
    return [
        (0, "keine Steuer", 0, 0, 0, 0, 0, 0, 0, 0, 0),
        (1, "Umsatzsteuer 7 %", 7, 7, a["ust7"], a["ust7"], a["ist7"], a["sk_given7"], a["red7"], 86, 2),
        (2, "Umsatzsteuer 19 % (bis 2006 16 %)", 16, 19, a["ust16"], a["ust19"], a["ist19"], a["sk_given19"], a["red19"], 81, 3),
        (3, "Vorsteuer 7 %", 7, 7, a["vst7"], a["vst7"], 0, a["sk_recv7"], a["bonus7"], 66, 8),
        (4, "Vorsteuer 19 % (bis 2006 16 %)", 16, 19, a["vst16"], a["vst19"], 0, a["sk_recv19"], a["bonus19"], 66, 9),
        (5, "steuerfreie ig. Lieferung", 0, 0, 0, 0, 0, 0, 0, 41, 11),
        (6, "ig. Erwerb USt 19 % (bis 2006 16 %)", 16, 19, a["igust16"], a["igust19"], 0, 0, 0, 89, 13),
        (7, "ig. Erwerb USt 7 %", 7, 7, a["igust7"], a["igust7"], 0, 0, 0, 93, 12),
        (8, "ig. Erwerb VSt 19 % (bis 2006 16 %)", 16, 19, a["igvst16"], a["igvst19"], 0, 0, 0, 61, 19),
        (9, "ig. Erwerb VSt 7 %", 7, 7, a["igvst7"], a["igvst7"], 0, 0, 0, 61, 18),
        (10, "§ 13b USt 19 % (bis 2006 16 %)", 16, 19, a["b13ust_old"], a["b13ust"], 0, 0, 0, 84, 94),
        (11, "§ 13b VSt 19 % (bis 2006 16 %)", 16, 19, a["b13vst_old"], a["b13vst"], 0, 0, 0, 67, 94),
    ]


# DATEV tax key of the reference hints -> our key number
DATEV_TO_KEY = {2: 1, 3: 2, 5: 2, 8: 3, 9: 4, 7: 4, 11: 5, 13: 6, 15: 6, 12: 7, 19: 8, 17: 8, 18: 9, 94: 10}

# --- Return lines -------------------------------------------------------------
# The reference gives the lines from 2007 on. Corrections where its sources
# disagree: the 19 % reverse-charge tax account feeds the construction line
# in both charts (the 16 % account of SKR 04 had no line at all).
USTPOS_FIX = {"skr03": {"1787": 84}, "skr04": {"3837": 84, "3805": 35, "3836": 84}}
# The return works with the lines of the 2007-2009 form: lines introduced
# later are reported on the line that held the same amounts then.
USTPOS_LATER = {21: 45, 46: 52, 47: 52, 68: 60, 78: 84, 79: 84}
# In 2006 the 16 % amounts had lines of their own: 51 (supplies) and 97
# (intra-EU acquisitions); from 2007 they are reported as "other rates".
USTPOS_2006 = {35: 51, 95: 97}
# The full-rate keys name the 2006 lines in the 2006 charts.
KEY_POS_2006 = {81: 51, 89: 97}

# --- BWA lines ----------------------------------------------------------------
# Our numbering: 1 Umsatzerlöse, 2 Bestandsveränderungen und aktivierte
# Eigenleistungen, 3 Material-/Wareneinkauf, 4 Bezogene Leistungen,
# 5 Sonstige betriebliche Erlöse (80 = 1+2, 85 = 80+3+4+5);
# 6 Personalkosten, 7 Raumkosten, 8 Betriebliche Steuern, 9 Versicherungen
# und Beiträge, 10 Besondere Kosten, 11 Fahrzeugkosten, 12 Werbe- und
# Reisekosten, 13 Kosten der Warenabgabe, 14 Abschreibungen, 15 Reparatur und
# Instandhaltung, 16 Sonstige Kosten (87 = 6..19);
# 30 Zinsaufwand, 31 Sonstiger neutraler Aufwand (90 = 30..32);
# 33 Zinserträge, 34 Sonstiger neutraler Ertrag, 35 Verrechnete kalkulatorische
# Kosten, 40 Steuern vom Einkommen und Ertrag (93 = 33..40).
BWA_FROM_KIVITENDO = {1: 1, 2: 2, 3: 2, 4: 3, 5: 5, 10: 6, 11: 7, 12: 8, 13: 9, 14: 11, 15: 12,
                      16: 13, 17: 14, 18: 15, 19: 8, 20: 16, 30: 30, 31: 31, 32: 33, 33: 34,
                      34: 35, 35: 40}
BWA_REVENUE_LINES = {1, 2, 5, 33, 34, 35}
BWA_BY_SUBKIND = {3: 7, 4: 9, 5: 15, 6: 11, 7: 12, 8: 13, 9: 16}

# --- Cash-basis form lines (Kennzahlen of the Anlage EÜR) ---------------------
EAR_FROM_KIVITENDO = {1: 112, 2: 112, 3: 108, 4: 103, 5: 103, 6: 140, 7: 141, 8: 100, 9: 120,
                      10: 120, 11: 150, 12: 151, 13: 151, 14: 183, 15: 145, 16: 145, 17: 146,
                      18: 183, 19: 183, 20: 183, 21: 183, 22: 194, 23: 183, 24: 183, 25: 130,
                      26: 132, 27: 185, 28: 186, 29: 183, 30: 183, 31: 183}
TAX_FREE_LINES = {41, 42, 43, 44, 45, 48, 49, 60}


def position_key(category):
    """'Aktiva B.II.4 Sonstige ... | asset_current' -> 'Aktiva B.II.4'."""
    pos = category.split(" | ")[0]
    m = re.match(r"^(Aktiva|Passiva) ([A-E](?:\.[IV]+)?(?:\.\d)?)\b", pos)
    if m:
        return m.group(1) + " " + m.group(2)
    m = re.match(r"^GuV (\d+(?:\.\d|[ab])?)\b", pos)
    if m:
        return "GuV " + m.group(1)
    m = re.match(r"^GuV (Gewinnvortrag|Entnahme)", pos)
    if m:
        return "GuV " + m.group(1)
    return None


def parts(category):
    p = category.split(" | ")
    return (p[1] if len(p) > 1 else ""), (p[2] if len(p) > 2 else "")


def is_output_vat_name(name):
    return re.match(r"^(Umsatzsteuer|USt)\b", name) is not None


def classify(chart, row):
    """Ebene0..3 of one reference row."""
    number, name, level0 = int(row["number"]), row["name"], int(row["level0"])
    kind, role = parts(row["category"])
    if level0 == 3:
        return CARRY_FORWARD
    if level0 == 2 and ("Steuerkonto USt" in role or is_output_vat_name(name)):
        return OUTPUT_VAT
    if level0 == 1 and ("Steuerkonto VSt" in role or "Vorsteuer" in name):
        return INPUT_VAT
    key = position_key(row["category"])
    if key is None:
        if level0 == 0:  # kivitendo-only revenue without position
            return HGB_ITEMS["GuV 1"]
        raise ValueError(f"{chart} {number}: keine Position")
    item = HGB_ITEMS[key]
    if level0 == 0 and APPROPRIATION.search(name):
        return APPROPRIATION_ITEM
    if level0 == 0 and kind.startswith("income") and item[1] == 2 and re.match(r"(Außerordentliche|Nichtoperative) Erträge", name):
        return HGB_ITEMS["GuV 4"]  # income the facts filed among the expenses
    if level0 == 0 and item[0] != 0:
        return HGB_ITEMS["GuV 5"]  # stock accounts charged to the P&L (SKR 03 3990)
    if level0 in (1, 2) and item[0] == 0:
        raise ValueError(f"{chart} {number}: Bilanzkonto mit GuV-Position")
    if level0 == 2 and item[0] == 1:
        # The kind decides the side; liabilities tagged with the asset item
        # of an alternating account get their liability item.
        if key == "Aktiva B.IV":
            return HGB_ITEMS["Passiva C.2"]
        if kind == "equity":
            return HGB_ITEMS["Passiva A.I"]
        return HGB_ITEMS["Passiva C.8"]
    if level0 == 1 and item[0] == 2:
        return HGB_ITEMS["Aktiva B.II.4"]
    lo, hi = PRIVATE_RANGES[chart]
    if item == HGB_ITEMS["Passiva A.I"] and lo <= number <= hi:
        return (2, 7, 23, NONE)
    return item


def datev_key(hint):
    m = re.search(r"DATEV-SK (\d+)", hint)
    return int(m.group(1)) if m else None


def function_code(name, levels):
    """Sonderfunktion: reverse charge and intra-EU acquisition accounts."""
    if levels[0] != 0:
        return 0
    both19 = "19 % Vorsteuer und 19 % Umsatzsteuer" in name
    both7 = "7 % Vorsteuer und 7 % Umsatzsteuer" in name
    without19 = "ohne Vorsteuer und 19 % Umsatzsteuer" in name or "ohne Vorsteuer, mit 19 % Umsatzsteuer" in name
    without7 = "ohne Vorsteuer und 7 % Umsatzsteuer" in name
    intra_eu = re.search(r"innergemeinschaftliche[mnr]? ?Erwerb", name, re.I) is not None
    reverse = re.search(r"Bauleistungen|Leistungen eines im (Aus|In)land|§ 13b", name) is not None
    if intra_eu and not reverse:
        return 6 if both19 else 7 if both7 else 0
    if reverse:
        if both19:
            return 3
        if both7:
            return 5
        if without19:
            return 2
        if without7:
            return 4
    return 0


def bwa_line(row, levels, credit):
    kivi = int(row["bwa_line"]) if row["bwa_line"] else None
    if levels[0] != 0:
        return 0
    if levels[1] == 5:
        return 0  # appropriation of the result lies below the analysis
    if levels[1] == 3:
        # the P&L position decides between taxes on income and other taxes
        return 40 if position_key(row["category"]) in ("GuV 14", "GuV 16") else 8
    if kivi in BWA_FROM_KIVITENDO:
        line = BWA_FROM_KIVITENDO[kivi]
        if (line in BWA_REVENUE_LINES) == credit:
            return line
        if not credit and kivi == 5:
            return 4  # kivitendo files bought-in services under its line 5
        if not credit and kivi == 2:
            return 3  # change in stock of raw materials belongs to material
    _, e1, e2, e3 = levels
    by_kind = {1: 1, 3: 2, 8: 5, 5: 6, 6: 14, 9: 31, 11: 30}
    if e2 == 4:
        return 4 if re.search(r"Fremdleistung|[Bb]ezogene Leistung|Leistungen eines|Bauleistung", row["name"]) else 3
    if e2 == 7:
        return BWA_BY_SUBKIND.get(e3, 16)
    if e2 == 10:
        return 33 if e3 == 12 else 34
    return by_kind.get(e2, 0)


def ear_line(row, levels, ustpos, bwa):
    """Kennzahl of the Anlage EÜR the account feeds; 0 for none."""
    name = row["name"]
    e0, e1, e2, e3 = levels
    if bwa == 40:
        return 0  # taxes on income are no operating expense
    if levels == OUTPUT_VAT:
        if ustpos:
            return 140
        return 186 if re.search(r"Vorauszahlung|Vorjahr|frühere Jahre", name) else 0
    if levels == INPUT_VAT:
        return 185 if ustpos else 0
    if e0 != 0:
        return 0
    kivi = int(row["euer_line"]) if row["euer_line"] else None
    if kivi in EAR_FROM_KIVITENDO:
        line = EAR_FROM_KIVITENDO[kivi]
    elif e2 == 1:
        line = 103 if ustpos in TAX_FREE_LINES or "steuerfrei" in name.lower() else 112
    elif e2 == 8:
        line = 112 if ustpos and ustpos not in TAX_FREE_LINES else 103
    elif e2 == 10:
        line = 103
    elif e2 == 4:
        line = 100
    elif e2 == 5:
        line = 120
    elif e2 == 6:
        line = 130
    elif e2 in (7, 9, 11) or e1 == 3:
        line = 183
    else:
        return 0
    # finer lines the adviser expects, recognisable from the name
    if line in (112, 103) and re.search(r"Anlage(vermögen|gegenst|n)|Sachanlage", name) and re.search(r"Erlös|Verk[aä]uf|Abg[aä]ng", name):
        return 102
    if line in (112, 103, 108) and re.search(r"Entnahme|Verwendung von Gegenständen|[Uu]nentgeltliche", name):
        return 106 if re.search(r"Kfz|Fahrzeug", name) else 108
    if line == 100 and re.search(r"Fremdleistung|[Bb]ezogene Leistung|Leistungen eines|Bauleistung", name):
        return 110
    if line == 130:
        if re.search(r"immateriell", name):
            return 131
        if re.search(r"Gebäude|Bauten", name):
            return 136
        if re.search(r"geringwertig|GWG", name):
            return 132
        if re.search(r"Sammelposten", name):
            return 137
        if re.search(r"Sonderabschreibung", name):
            return 134
    if line == 183:
        if re.search(r"Geschenk", name):
            return 164
        if re.search(r"Bewirtung", name):
            return 165
        if re.search(r"Verpflegungsmehr", name):
            return 171
        if re.search(r"Rechts- und Beratung|Buchführung|Abschluss- und Prüfung", name):
            return 194
    return line


def credit_natured(levels):
    e0, e1, e2, _ = levels
    return e0 in (2, 5) or (e0 == 0 and ((e1 == 0 and e2 in (1, 3, 8)) or (e1 == 1 and e2 == 10)))


def build_accounts(chart, rows, year):
    out = []
    fixes = USTPOS_FIX[chart]
    for row in rows:
        levels = classify(chart, row)
        ustpos = int(row["ustva_kz"]) if row["ustva_kz"] else 0
        ustpos = fixes.get(row["number"], USTPOS_LATER.get(ustpos, ustpos))
        if ustpos == 84 and "im Ausland ansässigen" in row["name"]:
            ustpos = 52  # services of a foreign entrepreneur have their own line
        if year == 2006:
            ustpos = USTPOS_2006.get(ustpos, ustpos) if re.search(r"16 ?%", row["name"]) else ustpos
        tax_account = levels in (OUTPUT_VAT, INPUT_VAT)
        key = DATEV_TO_KEY.get(datev_key(row["vat_key_hint"]), 0)
        if re.search(r"^Steuerfreie innergemeinschaftliche Lieferung", row["name"]):
            key = 5
        if tax_account or levels[0] == 3:
            key = 0
        function = 1 if tax_account and ustpos else function_code(row["name"], levels)
        automatic = 1 if "DATEV-Automatikkonto" in row["vat_key_hint"] else 0
        bwa = bwa_line(row, levels, credit_natured(levels))
        out.append(dict(number=int(row["number"]), name=row["name"], levels=levels, key=key,
                        automatic=automatic, ustpos=ustpos, function=function,
                        bwa=bwa, ear=ear_line(row, levels, ustpos, bwa)))
    return out


def form_lines(ref):
    """Kennzahl -> list of (valid_from, valid_to) of the return form."""
    lines = {}
    for r in read_reference(os.path.join(ref, "ustva-kennzahlen.csv")):
        lines.setdefault(int(r["kz"]), []).append((r["valid_from"] or "0000", r["valid_to"] or "9999"))
    return lines


def line_valid(lines, kz, year):
    return any(f <= f"{year}-12-31" and t >= f"{year}-01-01" for f, t in lines.get(kz, []))


def read_reference(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter=";"))


def write_csv(path, header, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(";".join(header) + "\n")
        for r in rows:
            f.write(";".join("" if v is None else str(v) for v in r) + "\n")


def with_index(rows):
    """Appends the 0-based position of each row among the rows of its parent."""
    seen = {}
    out = []
    for r in rows:
        i = seen.get(r[0], 0)
        seen[r[0]] = i + 1
        out.append(r + (i,))
    return out


def check_classification():
    pos = {p for _, p, _ in BILANZ}
    kinds = {k for _, k, _ in KO_ART}
    assert len(pos) == len(BILANZ) and len(kinds) == len(KO_ART)
    assert len({u for _, u, _ in KO_UART}) == len(KO_UART)
    assert all(a in pos for a, _, _ in KO_ART) and all(k in kinds for k, _, _ in KO_UART)
    assert all(len(t) <= 100 for rows in (BILANZ, KO_ART, KO_UART) for _, _, t in rows)


def leaf_levels():
    """Every leaf of the classification as (Ebene0, Ebene1, Ebene2, Ebene3)."""
    leaves = set()
    for art, p, _ in BILANZ:
        ks = [k for a, k, _ in KO_ART if a == p]
        if not ks:
            leaves.add((art, p, NONE, NONE))
        for k in ks:
            us = [u for c, u, _ in KO_UART if c == k]
            if not us:
                leaves.add((art, p, k, NONE))
            leaves.update((art, p, k, u) for u in us)
    leaves.add(CARRY_FORWARD)
    return leaves


# Words of English account names that no German account name contains as a
# word of its own; a name with one of them is refused, not delivered.
ENGLISH_WORDS = {"and", "of", "from", "to", "the", "with", "for", "other", "bills", "trade", "receivable",
                 "receivables", "payable", "payables", "liabilities", "partners", "investors", "investees",
                 "accounting", "general", "silent", "long-term", "no", "separate"}


def english_words(name):
    """The English words of an account name (empty for a German name)."""
    return sorted({w for w in re.findall(r"[A-Za-z][A-Za-z-]*", name) if w.lower() in ENGLISH_WORDS})


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    ref, data = sys.argv[1], sys.argv[2]
    check_classification()
    leaves = leaf_levels()
    lines = form_lines(ref)
    write_csv(os.path.join(data, "start_jahr", "BILANZ.csv"), ["Art", "Bilanzpos", "Bilanztext", "Index"], with_index(BILANZ))
    write_csv(os.path.join(data, "start_jahr", "KO_ART.csv"), ["Art", "Kontenart", "Art des Kontos", "Index"], with_index(KO_ART))
    write_csv(os.path.join(data, "start_jahr", "KO_UART.csv"), ["Kontenart", "Unterordnung", "Unterordnungstext", "Index"], with_index(KO_UART))

    konten_header = ["Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2", "Ebene3", "Steuersatz",
                     "UST Automatik", "UST-POS", "Funktion", "BWA", "EAR", "Soll", "Haben", "Saldo", "ASaldo",
                     "B_Soll", "B_Haben", "B_Saldo", "B_VSaldo", "Anfangsbestand"]
    mwst_header = ["MwSt_Satz", "Name", "MwSt", "NMwSt", "Datum", "Steuerkonto", "NSteuerkonto", "IST_Steuerkonto",
                   "Skonto", "Minderung", "RKosten", "UST-Pos", "CB_Index", "DateV"]
    for chart in ("skr03", "skr04"):
        rows = read_reference(os.path.join(ref, chart + ".csv"))
        suffix = "SKR_0" + chart[-1]
        for year, dirname in ((None, "rahmen_" + suffix), (2006, "rahmen2006_" + suffix), (2007, "rahmen2007_" + suffix)):
            accounts = build_accounts(chart, rows, year)
            numbers = {a["number"] for a in accounts}
            for a in accounts:
                if english_words(a["name"]):
                    raise ValueError(f"{chart} {a['number']}: Bezeichnung nicht deutsch "
                                     f"({', '.join(english_words(a['name']))}): {a['name']}")
                if a["levels"] not in leaves:
                    raise ValueError(f"{chart} {a['number']}: kein Blatt {a['levels']}")
                # today's lines are on the forms of 2007 to 2009; the 2006 chart
                # keeps the 19 % lines for the years after it
                if a["ustpos"]:
                    if year == 2006:
                        on_form = any(line_valid(lines, a["ustpos"], y) for y in (2006, 2007))
                    else:
                        on_form = all(line_valid(lines, a["ustpos"], y) for y in (2007, 2009))
                    if not on_form:
                        raise ValueError(f"{chart} {a['number']}: Zeile {a['ustpos']} fehlt im Formular")
            keys = vat_keys(chart)
            assert all(len(k[1]) <= 40 for k in keys)
            assert all(len(a["name"]) <= 250 for a in accounts)
            for k in keys:
                for acc in k[4:9]:
                    if acc and acc not in numbers:
                        raise ValueError(f"{chart}: Steuerschlüssel {k[0]} nennt fehlendes Konto {acc}")
            write_csv(os.path.join(data, dirname, "KONTEN.csv"), konten_header,
                      [(a["number"], a["name"], *a["levels"], a["key"], a["automatic"], a["ustpos"] or None,
                        a["function"], a["bwa"] or None, a["ear"] or None, 0, 0, 0, 0, 0, 0, 0, 0, 0)
                       for a in sorted(accounts, key=lambda a: a["number"])])
            mwst = []
            for i, (nr, name, old, new, acc_old, acc_new, ist, skonto, minderung, pos, datev) in enumerate(keys):
                if year == 2006:
                    pos = KEY_POS_2006.get(pos, pos)
                mwst.append((nr, name, old, new, CHANGE_DATE, acc_old, acc_new, ist, skonto, minderung, 0, pos, i, datev))
            write_csv(os.path.join(data, dirname, "MWST.csv"), mwst_header, mwst)


if __name__ == "__main__":
    main()
