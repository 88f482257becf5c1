#!/usr/bin/env python3
"""Prints every delivered report project with the job data of a small sample
firm (Muster Bürobedarf GmbH, Kassel, fiscal year 2024) into docs/samples/.
Usage: make_samples.py KONTORIX_CLI OUTDIR"""
import json
import os
import subprocess
import sys
import tempfile

CLI, OUT = sys.argv[1], sys.argv[2]


def de(v):
    s = f"{abs(v):,.2f}".replace(",", "X").replace(".", ",").replace("X", ".")
    return ("-" if v < 0 else "") + s


def plain(v):
    return f"{v:.2f}"


FIRMA = {
    "FIRMA_Firma1": "Muster Bürobedarf GmbH", "FIRMA_Firma2": "Papier · Technik · Service",
    "FIRMA_Name": "Brandt", "FIRMA_Vorname": "Katrin", "FIRMA_Strasse": "Wilhelmshöher Allee 112",
    "FIRMA_Plz": "34119", "FIRMA_Ort": "Kassel", "FIRMA_Telefon": "0561 7049-0",
    "FIRMA_E-Mail": "buchhaltung@muster-buero.de", "FIRMA_Internet": "www.muster-buero.de",
    "FIRMA_EG Identnummer": "DE 812 345 678", "FIRMA_Steuernummer": "026 235 41078",
    "FIRMA_Bank": "Kasseler Sparkasse", "FIRMA_IBAN": "DE12 5205 0353 0001 2345 67", "FIRMA_BIC": "HELADEF1KAS",
    "ZEITRAUM": "01.01.2024 - 31.12.2024", "AUSWERTUNG": "Auswertung in Euro",
}

POSTINGS = [  # date, doc, text, debit, credit, gross, vat%, cost
    ("2024-01-03", "RE-24001", "Büromöbel Schreibtischkombination", 10010, 8400, 2380.00, 19, "100"),
    ("2024-01-05", "ER-0112", "Kopierpapier 40 Kartons", 3400, 70001, 714.00, 19, "200"),
    ("2024-01-08", "KA-001", "Porto Briefmarken", 4910, 1000, 85.00, 0, "100"),
    ("2024-01-10", "RE-24002", "Toner und Druckerpatronen", 10020, 8400, 1249.50, 19, "100"),
    ("2024-01-12", "BA-003", "Zahlung RE-24001 Hansen", 1200, 10010, 2380.00, 0, ""),
    ("2024-01-15", "ER-0113", "Miete Januar Lager", 4210, 70002, 1800.00, 0, "300"),
    ("2024-01-19", "RE-24003", "Aktenvernichter Service", 10030, 8400, 535.50, 19, "200"),
    ("2024-01-22", "ER-0114", "Fachliteratur Steuerrecht", 4940, 70003, 96.30, 7, "100"),
    ("2024-01-25", "BA-004", "Gehälter Januar", 4120, 1200, 8450.00, 0, "100"),
    ("2024-01-29", "RE-24004", "Ordner und Register 500 Stück", 10040, 8400, 1606.50, 19, "200"),
    ("2024-01-31", "BA-005", "Zahlung ER-0112 Papierwerk", 70001, 1200, 714.00, 0, ""),
    ("2024-02-02", "RE-24005", "Bürostühle ergonomisch 6 Stück", 10050, 8400, 3927.00, 19, "100"),
    ("2024-02-06", "KA-002", "Bewirtung Kundengespräch", 4650, 1000, 142.80, 19, "300"),
    ("2024-02-09", "ER-0115", "Telefon und Internet Januar", 4920, 70004, 89.25, 19, "100"),
    ("2024-02-14", "RE-24006", "Etikettendrucker", 10020, 8400, 416.50, 19, "200"),
]
VAT_ACC = {19: 1776, 7: 1771, 0: 0}


def posting_records(cost=None):
    recs, soll, haben = [], 0.0, 0.0
    for i, (d, doc, txt, s, h, gross, pct, kst) in enumerate(POSTINGS, 1):
        if cost and kst != cost:
            continue
        vat = round(gross * pct / (100 + pct), 2)
        net = gross - vat
        if s == 1200:
            soll += gross
        if h == 1200:
            haben += gross
        recs.append({"BUCHUNG_BuchNr": str(i), "BUCHUNG_Datum": d, "BUCHUNG_Buchungsnummer": doc,
                     "BUCHUNG_Buchungstext": txt, "BUCHUNG_Soll": str(s), "BUCHUNG_Haben": str(h),
                     "BUCHUNG_Brutto": plain(gross), "BUCHUNG_W_Brutto": de(gross),
                     "BUCHUNG_USTBetrag": plain(vat), "BUCHUNG_W_USTBetrag": de(vat),
                     "BUCHUNG_Netto": plain(net), "BUCHUNG_W_Netto": de(net),
                     "BUCHUNG_Kosten1": kst, "BUCHUNG_Kosten2": "",
                     "Soll": plain(soll), "Haben": plain(haben), "Saldo": plain(soll - haben)})
    return recs


ACCOUNTS = [  # number, name, carry-forward (debit +), debit, credit, credit-natured
    (420, "Büroeinrichtung", 18400.00, 0.00, 0.00, False),
    (1000, "Kasse", 1250.00, 0.00, 227.80, False),
    (1200, "Bank", 42310.55, 2380.00, 9164.00, False),
    (1571, "Abziehbare Vorsteuer 7 %", 0.00, 6.30, 0.00, False),
    (1576, "Abziehbare Vorsteuer 19 %", 0.00, 150.67, 0.00, False),
    (1600, "Verbindlichkeiten aus Lieferungen und Leistungen", -6120.00, 714.00, 2699.55, True),
    (1776, "Umsatzsteuer 19 %", -2310.40, 0.00, 1621.93, True),
    (800, "Gezeichnetes Kapital", -25000.00, 0.00, 0.00, True),
    (3400, "Wareneingang 19 % Vorsteuer", 0.00, 600.00, 0.00, False),
    (4120, "Gehälter", 0.00, 8450.00, 0.00, False),
    (4210, "Miete", 0.00, 1800.00, 0.00, False),
    (4650, "Bewirtungskosten", 0.00, 120.00, 0.00, False),
    (4910, "Porto", 0.00, 85.00, 0.00, False),
    (4920, "Telefon", 0.00, 75.00, 0.00, False),
    (4940, "Zeitschriften, Bücher", 0.00, 90.00, 0.00, False),
    (8400, "Erlöse 19 % USt", 0.00, 0.00, 8536.50, True),
    (10010, "Hansen Steuerberatung", 0.00, 2380.00, 2380.00, False),
    (10020, "Kanzlei Dr. Weber & Partner", 0.00, 1666.00, 0.00, False),
    (10030, "Praxis Dr. med. Albrecht", 0.00, 535.50, 0.00, False),
    (10040, "Stadtwerke Kassel AG", 0.00, 1606.50, 0.00, False),
    (10050, "Ingenieurbüro Krüger", 0.00, 3927.00, 0.00, False),
]


def split(value, credit_natured):
    v = round(value, 2) + 0.0
    if credit_natured:
        return ("0", plain(v)) if v >= 0 else (plain(-v), "0")
    return (plain(v), "0") if v >= 0 else ("0", plain(-v))


def account_records():
    recs = []
    for nr, name, eb, s, h, cn in ACCOUNTS:
        saldo = eb + s - h
        sign = -1 if cn else 1
        eb_s, eb_h = split(sign * eb, cn)
        sa_s, sa_h = split(sign * saldo, cn)
        recs.append({"KONTO_Kontonummer": str(nr), "KONTO_Kontobezeichnung": name,
                     "KONTO_Ebene0": "1", "KONTO_Ebene1": "2", "KONTO_Ebene2": "0", "KONTO_Ebene3": "9999",
                     "KONTO_Saldo": plain(saldo), "KONTO_W_Saldo": de(saldo),
                     "KONTO_B_Soll": plain(s), "KONTO_W_B_Soll": de(s),
                     "KONTO_B_Haben": plain(h), "KONTO_W_B_Haben": de(h),
                     "KONTO.KLASSE": f"{nr:05d}"[:2], "KONTO.ART": "1" if cn else "0",
                     "KONTO.EB_SOLL": eb_s, "KONTO.EB_HABEN": eb_h,
                     "KONTO.SALDO_SOLL": sa_s, "KONTO.SALDO_HABEN": sa_h})
    return recs


def balance_list_totals(records):
    """The footer's sums as the balance list's job defines them: general
    ledger, debtors and creditors apart (here by number range)."""
    parts = {"SACHKONTEN": [], "DEBITOREN": [], "KREDITOREN": []}
    for r in records:
        nr = int(r["KONTO_Kontonummer"])
        parts["SACHKONTEN" if nr < 10000 else "DEBITOREN" if nr < 70000 else "KREDITOREN"].append(r)
    out = {}
    for part, rows in parts.items():
        out[f"SALDEN.{part}_ANZAHL"] = str(len(rows))
        for name, field in (("EB_SOLL", "KONTO.EB_SOLL"), ("EB_HABEN", "KONTO.EB_HABEN"), ("SOLL", "KONTO_B_Soll"),
                            ("HABEN", "KONTO_B_Haben"), ("SALDO_SOLL", "KONTO.SALDO_SOLL"),
                            ("SALDO_HABEN", "KONTO.SALDO_HABEN")):
            out[f"SALDEN.{part}_{name}"] = plain(sum(float(r[field]) for r in rows))
    out["SALDEN.HINWEIS"] = ""
    return out


CUSTOMER = {"KUNDEN_Kundennummer": "K-10020", "KUNDEN_Firma1": "Kanzlei Dr. Weber & Partner",
            "KUNDEN_Firma2": "Rechtsanwälte", "KUNDEN_Vorname": "z. Hd. Herrn Thomas", "KUNDEN_Name": "Weber",
            "KUNDEN_Strasse": "Friedrichsplatz 8", "KUNDEN_PLZ": "34117", "KUNDEN_ORT": "Kassel",
            "KUNDEN_Land": ""}

ITEMS = [  # account, doc, date, text, amount, paid, discount date, due, level
    (10020, "RE-23187", "2023-11-20", "Archivregale Montage", 2142.00, 1000.00, "2023-11-30", "2023-12-20", 3),
    (10020, "RE-24002", "2024-01-10", "Toner und Druckerpatronen", 1249.50, 0.00, "2024-01-20", "2024-02-09", 2),
    (10020, "RE-24006", "2024-02-14", "Etikettendrucker", 416.50, 0.00, "2024-02-24", "2024-03-15", 1),
    (10030, "RE-24003", "2024-01-19", "Aktenvernichter Service", 535.50, 0.00, "2024-01-29", "2024-02-18", 1),
    (10040, "RE-24004", "2024-01-29", "Ordner und Register 500 Stück", 1606.50, 600.00, "2024-02-08", "2024-02-28", 0),
    (10050, "RE-24005", "2024-02-02", "Bürostühle ergonomisch 6 Stück", 3927.00, 0.00, "2024-02-12", "2024-03-03", 0),
]


def item_records(account=None, level=0):
    recs = []
    for i, (acc, doc, d, txt, amt, paid, t1, t3, st) in enumerate(ITEMS, 1):
        if account and acc != account:
            continue
        rec = {"OP_Nummer": str(i), "OP_Kontonummer": str(acc), "OP_Belegnummer": doc, "OP_OPDatum": d,
               "OP_Bezeichnung": txt, "OP_Betrag": plain(amt), "OP_W_Betrag": de(amt),
               "OP_Bezahlt": plain(paid), "OP_W_Bezahlt": de(paid),
               "OP_Offen": plain(amt - paid), "OP_W_Offen": de(amt - paid),
               "OP_Termin1": t1, "OP_Termin3": t3, "OP_Status": str(max(st, level))}
        for n in range(1, 5):
            rec[f"OP_Mahnung{n}"] = "2024-04-08" if n == level else ""
        rec.update(CUSTOMER)
        recs.append(rec)
    return recs


def bwa_values(period, cumulated):
    """The line table as the analysis fills it: plain amounts, the totals
    80, 85, 87, 90 and 93 derived from their lines."""
    out = {}
    for offset, lines in ((0, period), (100, cumulated)):
        v = dict(lines)
        v[80] = v.get(1, 0) + v.get(2, 0)
        v[85] = v[80] + v.get(3, 0) + v.get(4, 0) + v.get(5, 0)
        v[87] = sum(v.get(n, 0) for n in range(6, 20))
        v[90] = sum(v.get(n, 0) for n in range(30, 33))
        v[93] = sum(v.get(n, 0) for n in range(33, 41))
        for n in list(range(1, 20)) + list(range(30, 41)) + [80, 85, 87, 90, 93]:
            out["BWA.%d" % (offset + n)] = plain(v.get(n, 0))
        # The results and shares the print job derives from the table.
        results = {1: v[85] - v[87]}
        results[2] = results[1] + v[90] + v[93]
        share = (lambda x: plain(round(x / v[80] * 100, 2))) if v[80] else (lambda x: "")
        for n, r in results.items():
            out["BWA_ERGEBNIS%d" % (offset + n)] = plain(r)
            out["BWA_ERGEBNIS_PROZENT%d" % (offset + n)] = share(r)
        for n in list(range(1, 20)) + list(range(30, 41)) + [80, 85, 87, 90, 93]:
            out["BWA_PROZENT%d" % (offset + n)] = share(v.get(n, 0))
    return out


# February 2024 and January to February (costs positive, revenue positive,
# goods and neutral expenses negative)
BWA_PERIOD = {1: 3650.00, 3: -600.00, 4: -180.00, 5: 45.00, 6: 8450.00, 7: 1800.00, 9: 112.40, 11: 236.15,
              12: 120.00, 14: 310.00, 16: 164.25, 30: -38.20, 33: 4.15, 40: -410.00}
BWA_CUMULATED = {1: 9550.00, 3: -1200.00, 4: -380.00, 5: 45.00, 6: 16900.00, 7: 3600.00, 8: 96.00, 9: 224.80,
                 11: 471.30, 12: 240.00, 14: 620.00, 15: 185.00, 16: 339.55, 30: -76.40, 31: -12.50, 33: 8.30,
                 34: 120.00, 40: -820.00}


def jobs():
    ko = posting_records()
    ko = [r for r in ko if "1200" in (r["BUCHUNG_Soll"], r["BUCHUNG_Haben"])]
    yield "BU_JOUR.LST", {}, posting_records()
    yield "KO_JOUR.LST", {"Konto": "1200 Bank"}, ko
    yield "KOST_JOUR.LST", {"Konto": "100 Verwaltung", "KOSTENSTELLE": "100"}, posting_records("100")
    yield "SALDEN.LST", balance_list_totals(account_records()), account_records()
    yield "KONTEN.LST", {}, account_records()
    yield "OPLISTE.LST", {}, item_records()
    for level in range(1, 5):
        yield f"MAHN{level}.LST", {}, item_records(10020, level)
    values = bwa_values(BWA_PERIOD, BWA_CUMULATED)
    values["ZEITRAUM"] = "Februar 2024"
    yield "BWA.LST", values, []
    yield "BWAVerein.lst", values, []


os.makedirs(OUT, exist_ok=True)
with tempfile.TemporaryDirectory() as tmp:
    for project, extra, records in jobs():
        variables = dict(FIRMA)
        variables.update(extra)
        if project.startswith("MAHN"):
            # one letter goes to one customer: the address, the account and
            # the letter's date stand in the page header, so they are job-wide
            variables.update({k: v for k, v in records[0].items()
                              if k.startswith("KUNDEN_") or k in ("OP_Kontonummer",) or k.startswith("OP_Mahnung")})
        variables["ANZAHL"] = str(len(records))
        path = os.path.join(tmp, project + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"variables": variables, "records": records}, f, ensure_ascii=False)
        pdf = os.path.join(OUT, os.path.splitext(project)[0] + ".pdf")
        subprocess.run([CLI, "report", project, "--values", path, "--pdf", pdf], check=True)
