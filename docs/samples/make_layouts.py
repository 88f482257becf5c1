#!/usr/bin/env python3
"""Writes the delivered report projects of install/reports (the lists, the
dunning letters and the text templates) in one house style. Run from the
repository root; the JSON files are the source of truth afterwards and may be
edited by hand or in the designer."""
import json
import os

OUT = "install/reports"


def font(size=9, bold=False, italic=False):
    return {"family": "DejaVu Sans", "size": size, "bold": bold, "italic": italic}


def text(x, y, w, h, t, size=9, bold=False, italic=False, align="left", wrap=False):
    return {"kind": "text", "x": x, "y": y, "width": w, "height": h, "text": t,
            "align": align, "wrap": wrap, "font": font(size, bold, italic)}


def line(x, y, w, h=0, lw=0.3):
    return {"kind": "line", "x": x, "y": y, "width": w, "height": h, "lineWidth": lw}


def box(x, y, w, h, fill=True, lw=0):
    return {"kind": "box", "x": x, "y": y, "width": w, "height": h, "fill": fill, "lineWidth": lw}


def page(landscape, left=20, top=12, right=15, bottom=12):
    return {"width": 210, "height": 297, "orientation": "landscape" if landscape else "portrait",
            "margins": {"left": left, "top": top, "right": right, "bottom": bottom}}


def col(caption, t, w, align="left"):
    return {"caption": caption, "text": t, "width": w, "align": align}


def list_header_band(title, width, sub):
    """The journals' page header: title and period left, the company right."""
    half = width * 0.55
    els = [
        text(0, 0, half, 7, title, 14, True),
        text(width - half, 0, half, 5, "{FIRMA_FIRMA1}", 10, True, align="right"),
        text(width - half, 5, half, 4, "{FIRMA_STRASSE}", 8, align="right"),
        text(width - half, 9, half, 4, "{FIRMA_PLZ} {FIRMA_ORT}", 8, align="right"),
        text(0, 8, half, 5, "Zeitraum: {ZEITRAUM}", 9),
    ]
    y = 13
    for s in sub:
        # the chosen account or cost centre stands out, the currency note is quiet
        if s.startswith("{AUSWERTUNG"):
            els.append(text(0, y, half, 4.5, s, 8, italic=True))
        else:
            els.append(text(0, y, half, 4.5, s, 9, True))
        y += 4.5
    els.append(line(0, y + 1.5, width, 0, 0.5))
    return {"height": y + 4, "elements": els}


def page_footer(title, width):
    return {"height": 9, "elements": [
        line(0, 2, width, 0, 0.3),
        text(0, 3, width * 0.7, 5, "{FIRMA_FIRMA1} · " + title + " · {ZEITRAUM}", 7),
        text(width * 0.7, 3, width * 0.3, 5, "Seite {PAGE} von {PAGES}", 7, align="right"),
    ]}


def columns_x(columns):
    xs, x = [], 0
    for c in columns:
        xs.append(x)
        x += c["width"]
    return xs


def total_texts(columns, sums, y, size=8):
    """Bold totals under the columns named in sums (column index -> field)."""
    xs = columns_x(columns)
    els = []
    for i, field in sums.items():
        els.append(text(xs[i] + 0.8, y, columns[i]["width"] - 1.6, 5, "{SUMME:" + field + "}", size, True,
                        align="right"))
    return els


def double_rule(columns, first, last, y):
    xs = columns_x(columns)
    x0, x1 = xs[first], xs[last] + columns[last]["width"]
    return [line(x0, y, x1 - x0, 0, 0.3), line(x0, y + 0.8, x1 - x0, 0, 0.3)]


# The data gives stored dates ("2024-04-08") and some amounts in their plain
# form ("18400.00"); the layouts show both the German way.
DATES = ["BUCHUNG_DATUM", "OP_OPDATUM", "OP_TERMIN1", "OP_TERMIN3", "OP_MAHNUNG1", "OP_MAHNUNG2", "OP_MAHNUNG3",
         "OP_MAHNUNG4"]
AMOUNTS = ["KONTO.EB_SOLL", "KONTO.EB_HABEN", "KONTO.SALDO_SOLL", "KONTO.SALDO_HABEN", "Soll", "Haben", "Saldo",
           "SALDO"]


def german(value):
    if isinstance(value, dict):
        return {k: german(v) for k, v in value.items()}
    if isinstance(value, list):
        return [german(v) for v in value]
    if isinstance(value, str):
        for n in DATES:
            value = value.replace("{" + n + "}", "{DATUM:" + n + "}")
        for n in AMOUNTS:
            value = value.replace("{" + n + "}", "{BETRAG:" + n + "}")
    return value


def write(name, project):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        json.dump(german(project), f, ensure_ascii=False, indent=2)
        f.write("\n")


def journal(name, title, sub, columns, sums, count_text, footer_extra=()):
    width = 262
    lf = [line(0, 1, width, 0, 0.5), text(0.8, 2, 120, 5, count_text, 8, True)]
    lf += total_texts(columns, sums, 2)
    idx = sorted(sums)
    lf += double_rule(columns, idx[0], idx[-1], 7.5)
    lf += list(footer_extra)
    write(name, {
        "format": 1, "kind": "list", "title": title, "page": page(True),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "bands": {
            "pageHeader": list_header_band(title, width, sub),
            "listHeader": {"height": 8, "elements": [box(0, 2.5, width, 5.5)]},
            "detail": {"height": 5, "elements": []},
            "listFooter": {"height": 16 if footer_extra else 11, "elements": lf},
            "pageFooter": page_footer(title, width),
        },
        "columnCaptions": True, "columnFont": font(8), "columns": columns,
    })


def account_journal():
    cols = [col("Datum", "{BUCHUNG_DATUM}", 21), col("Buch.-Nr.", "{BUCHUNG_BUCHNR}", 16, "right"),
            col("Belegnummer", "{BUCHUNG_BUCHUNGSNUMMER}", 26),
            col("Buchungstext", "{BUCHUNG_BUCHUNGSTEXT}", 61), col("Soll", "{BUCHUNG_SOLL}", 18, "right"),
            col("Haben", "{BUCHUNG_HABEN}", 18, "right"), col("Brutto", "{BUCHUNG_W_BRUTTO}", 26, "right"),
            col("MwSt", "{BUCHUNG_W_USTBETRAG}", 24, "right"), col("Netto", "{BUCHUNG_W_NETTO}", 26, "right"),
            col("lfd. Saldo", "{SALDO}", 26, "right")]
    extra = [text(0.8, 10, 250, 5, "Kontostand {Konto}:   Soll {Soll}   ·   Haben {Haben}   ·   Saldo {Saldo}",
                  8, True)]
    journal("KO_JOUR.LST", "Kontenjournal", ["Konto: {Konto}", "{AUSWERTUNG}"], cols,
            {6: "BUCHUNG_BRUTTO", 7: "BUCHUNG_USTBETRAG", 8: "BUCHUNG_NETTO"},
            "Summe ({ANZAHL} Buchungen)", extra)


def cost_journal():
    cols = [col("Datum", "{BUCHUNG_DATUM}", 21), col("Buch.-Nr.", "{BUCHUNG_BUCHNR}", 16, "right"),
            col("Belegnummer", "{BUCHUNG_BUCHUNGSNUMMER}", 26),
            col("Buchungstext", "{BUCHUNG_BUCHUNGSTEXT}", 53), col("Soll", "{BUCHUNG_SOLL}", 18, "right"),
            col("Haben", "{BUCHUNG_HABEN}", 18, "right"), col("KSt.", "{BUCHUNG_KOSTEN1}", 17, "right"),
            col("KTr.", "{BUCHUNG_KOSTEN2}", 17, "right"), col("Brutto", "{BUCHUNG_W_BRUTTO}", 26, "right"),
            col("MwSt", "{BUCHUNG_W_USTBETRAG}", 24, "right"), col("Netto", "{BUCHUNG_W_NETTO}", 26, "right")]
    journal("KOST_JOUR.LST", "Kostenstellenjournal", ["Kostenstelle / Kostenträger: {Konto}", "{AUSWERTUNG}"],
            cols, {8: "BUCHUNG_BRUTTO", 9: "BUCHUNG_USTBETRAG", 10: "BUCHUNG_NETTO"},
            "Summe ({ANZAHL} Buchungen)")


def balance_list():
    width = 262
    title = "Saldenliste"
    cols = [col("Konto", "{KONTO_KONTONUMMER}", 18, "right"), col("Bezeichnung", "  {KONTO_KONTOBEZEICHNUNG}", 82),
            col("Soll", "{KONTO.EB_SOLL}", 27, "right"), col("Haben", "{KONTO.EB_HABEN}", 27, "right"),
            col("Soll", "{KONTO_W_B_SOLL}", 27, "right"), col("Haben", "{KONTO_W_B_HABEN}", 27, "right"),
            col("Soll", "{KONTO.SALDO_SOLL}", 27, "right"), col("Haben", "{KONTO.SALDO_HABEN}", 27, "right")]
    xs = columns_x(cols)
    lh = [box(0, 0.5, width, 11.5)]
    for i, caption in ((2, "EB-Werte"), (4, "Verkehrszahlen"), (6, "Saldo")):
        lh.append(text(xs[i], 1, 54, 4.5, caption, 8, True, align="center"))
        lh.append(line(xs[i] + 2, 5.6, 50, 0, 0.2))
    # The general ledger (with the collective accounts) balances and gets
    # the double rule; debtors and creditors follow with their own sums, so
    # no personal account is counted beside its collective account.
    parts = [("SACHKONTEN", "Summe Sachkonten"), ("DEBITOREN", "Summe Debitoren"),
             ("KREDITOREN", "Summe Kreditoren")]
    values = ["EB_SOLL", "EB_HABEN", "SOLL", "HABEN", "SALDO_SOLL", "SALDO_HABEN"]
    lf = [line(0, 1, width, 0, 0.5)]
    for n, (part, caption) in enumerate(parts):
        y = 2 if n == 0 else 4.5 + 5 * n
        lf.append(text(0.8, y, 95, 5, caption + " ({SALDEN." + part + "_ANZAHL} Konten)", 8, n == 0))
        for i, value in enumerate(values):
            lf.append(text(xs[i + 2] + 0.8, y, cols[i + 2]["width"] - 1.6, 5,
                           "{BETRAG:SALDEN." + part + "_" + value + "}", 8, n == 0, align="right"))
        if n == 0:
            lf += double_rule(cols, 2, 7, 7.5)
    lf.append(text(0.8, 20, width - 1.6, 8, "{SALDEN.HINWEIS}", 7, italic=True, wrap=True))
    write("SALDEN.LST", {
        "format": 1, "kind": "list", "title": title, "page": page(True),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "bands": {
            "pageHeader": list_header_band(title, width, ["{AUSWERTUNG}"]),
            "listHeader": {"height": 12, "elements": lh},
            "detail": {"height": 5, "elements": []},
            "listFooter": {"height": 29, "elements": lf},
            "pageFooter": page_footer(title, width),
        },
        "columnCaptions": True, "columnFont": font(8), "columns": cols,
    })


def open_items_list():
    width = 262
    title = "Offene-Posten-Liste"
    cols = [col("Konto", "{OP_KONTONUMMER}", 18, "right"), col("Beleg", "  {OP_BELEGNUMMER}", 26),
            col("Datum", "{OP_OPDATUM}", 21), col("Bezeichnung", "{OP_BEZEICHNUNG}", 67),
            col("Skonto bis", "{OP_TERMIN1}", 21), col("fällig am", "{OP_TERMIN3}", 21),
            col("Stufe", "{OP_STATUS}", 14, "center"), col("Betrag", "{OP_W_BETRAG}", 24, "right"),
            col("bezahlt", "{OP_W_BEZAHLT}", 24, "right"), col("offen", "{OP_W_OFFEN}", 26, "right")]
    sums = {7: "OP_BETRAG", 8: "OP_BEZAHLT", 9: "OP_OFFEN"}
    lf = [line(0, 1, width, 0, 0.5), text(0.8, 2, 120, 5, "Summe ({ANZAHL} offene Posten)", 8, True)]
    lf += total_texts(cols, sums, 2)
    lf += double_rule(cols, 7, 9, 7.5)
    write("OPLISTE.LST", {
        "format": 1, "kind": "list", "title": title, "page": page(True),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "bands": {
            "pageHeader": list_header_band(title, width, ["{AUSWERTUNG}"]),
            "listHeader": {"height": 8, "elements": [box(0, 2.5, width, 5.5)]},
            "detail": {"height": 5, "elements": []},
            "listFooter": {"height": 11, "elements": lf},
            "pageFooter": page_footer(title, width),
        },
        "columnCaptions": True, "columnFont": font(8), "columns": cols,
    })


LETTERS = {
    1: ("Zahlungserinnerung",
        "sicherlich ist es Ihrer Aufmerksamkeit entgangen, dass die nachstehend aufgeführten Rechnungen noch "
        "nicht beglichen sind. Bei der Vielzahl täglicher Aufgaben kann so etwas leicht passieren. Wir bitten "
        "Sie freundlich, den offenen Betrag innerhalb der nächsten 10 Tage auf unser unten genanntes Konto zu "
        "überweisen.",
        "Sollten Sie die Zahlung in den letzten Tagen bereits veranlasst haben, betrachten Sie dieses Schreiben "
        "bitte als gegenstandslos. Für Rückfragen stehen wir Ihnen gern zur Verfügung."),
    2: ("1. Mahnung",
        "leider konnten wir bis heute keinen Zahlungseingang für die nachstehend aufgeführten Rechnungen "
        "feststellen, obwohl das Zahlungsziel inzwischen überschritten ist. Wir bitten Sie, den offenen Betrag "
        "spätestens 7 Tage nach Erhalt dieses Schreibens auf unser unten genanntes Konto zu überweisen.",
        "Sollte sich Ihre Zahlung mit diesem Schreiben überschnitten haben, betrachten Sie diese Mahnung bitte "
        "als gegenstandslos. Falls es Unklarheiten zu den Rechnungen gibt, melden Sie sich bitte umgehend bei uns."),
    3: ("2. Mahnung",
        "trotz unserer Zahlungserinnerung und unserer 1. Mahnung sind die nachstehend aufgeführten Rechnungen "
        "weiterhin offen. Wir fordern Sie auf, den Gesamtbetrag innerhalb von 7 Tagen nach Erhalt dieses "
        "Schreibens auf unser unten genanntes Konto zu überweisen.",
        "Bitte beachten Sie, dass Sie sich in Zahlungsverzug befinden. Wir behalten uns vor, Verzugszinsen "
        "nach § 288 BGB sowie Mahnkosten zu berechnen, wenn die Zahlung nicht fristgerecht bei uns eingeht."),
    4: ("Letzte Mahnung",
        "auf unsere bisherigen Mahnungen haben Sie nicht reagiert. Die nachstehend aufgeführten Rechnungen "
        "sind nach wie vor nicht bezahlt. Wir fordern Sie hiermit letztmalig auf, den Gesamtbetrag innerhalb "
        "von 5 Tagen nach Erhalt dieses Schreibens auf unser unten genanntes Konto zu überweisen.",
        "Geht die Zahlung nicht fristgerecht bei uns ein, werden wir die Forderung ohne weitere Ankündigung "
        "gerichtlich geltend machen oder einem Inkassounternehmen übergeben. Die dadurch entstehenden Kosten "
        "und Verzugszinsen gehen zu Ihren Lasten."),
}


def dunning_letter(level):
    subject, intro, closing = LETTERS[level]
    # Page 210 x 297, margins 20 / 10 / 20 / 10: x 0 is 20 mm from the paper's
    # left edge, y 0 is 10 mm from its top. The address window lies where
    # DIN 5008 (form B) puts it: 20 mm from the left, 45 mm from the top,
    # 85 x 45 mm, with the return line in its upper part.
    width = 170
    date = "{OP_MAHNUNG%d}" % level
    ph = [
        text(5, 3, 100, 8, "{FIRMA_FIRMA1}", 16, True),
        text(5, 11, 100, 5, "{FIRMA_FIRMA2}", 9, italic=True),
        text(105, 4, 65, 4.5, "{FIRMA_STRASSE}", 8, align="left"),
        text(105, 8.5, 65, 4.5, "{FIRMA_PLZ} {FIRMA_ORT}", 8),
        text(105, 13, 65, 4.5, "Telefon {FIRMA_TELEFON}", 8),
        text(105, 17.5, 65, 4.5, "{FIRMA_E-MAIL}", 8),
        text(105, 22, 65, 4.5, "{FIRMA_INTERNET}", 8),
        line(5, 28, 165, 0, 0.4),
        # return line, recipient (form B: address zone from 62.7 mm)
        text(0, 47, 85, 4, "{FIRMA_FIRMA1} · {FIRMA_STRASSE} · {FIRMA_PLZ} {FIRMA_ORT}", 6.5),
        line(0, 51, 85, 0, 0.15),
        text(0, 53, 85, 5, "{KUNDEN_FIRMA1}", 10),
        text(0, 58, 85, 5, "{KUNDEN_FIRMA2}", 10),
        text(0, 63, 85, 5, "{KUNDEN_VORNAME} {KUNDEN_NAME}", 10),
        text(0, 68, 85, 5, "{KUNDEN_STRASSE}", 10),
        text(0, 73, 85, 5, "{KUNDEN_PLZ} {KUNDEN_ORT}", 10),
        text(0, 78, 85, 5, "{KUNDEN_LAND}", 10),
        # information block, 125 mm from the left edge
        text(105, 40, 30, 4.5, "Kundennummer:", 8),
        text(135, 40, 35, 4.5, "{KUNDEN_KUNDENNUMMER}", 8),
        text(105, 44.5, 30, 4.5, "Debitorenkonto:", 8),
        text(135, 44.5, 35, 4.5, "{OP_KONTONUMMER}", 8),
        text(105, 49, 30, 4.5, "Ihr Ansprech-", 8),
        text(105, 53, 30, 4.5, "partner:", 8),
        text(135, 49, 35, 4.5, "{FIRMA_VORNAME} {FIRMA_NAME}", 8),
        text(105, 60, 30, 4.5, "Datum:", 8, True),
        text(135, 60, 35, 4.5, date, 8, True),
        text(5, 92, 165, 6, subject, 12, True),
        text(5, 102, 165, 5, "Sehr geehrte Damen und Herren,", 10),
        text(5, 109, 165, 22, intro, 10, wrap=True),
    ]
    cols = [col("Rechnung", "{OP_BELEGNUMMER}", 25), col("vom", "{OP_OPDATUM}", 22),
            col("Bezeichnung", "{OP_BEZEICHNUNG}", 53), col("fällig am", "{OP_TERMIN3}", 22),
            col("Betrag", "{OP_W_BETRAG}", 24, "right"), col("offen", "{OP_W_OFFEN}", 24, "right")]
    lf = [line(0, 1, width, 0, 0.5), text(0.8, 2, 120, 5, "Offener Gesamtbetrag", 9, True),
          text(146.8, 2, 22.4, 5, "{SUMME:OP_OFFEN}", 9, True, align="right"),
          line(146, 7.5, 24, 0, 0.3), line(146, 8.3, 24, 0, 0.3),
          text(5, 14, 165, 16, closing, 10, wrap=True),
          text(5, 33, 165, 5, "Bitte überweisen Sie den Betrag unter Angabe der Rechnungsnummer auf folgendes Konto:",
               10, wrap=False),
          text(10, 39, 160, 5, "{FIRMA_BANK} · IBAN {FIRMA_IBAN} · BIC {FIRMA_BIC}", 10, True),
          text(5, 49, 165, 5, "Mit freundlichen Grüßen", 10),
          text(5, 55, 165, 5, "{FIRMA_FIRMA1}", 10),
          line(5, 70, 60, 0, 0.3),
          text(5, 71, 80, 4.5, "{FIRMA_VORNAME} {FIRMA_NAME}", 8)]
    pf = [line(0, 1, width, 0, 0.3),
          text(0, 2, 56, 3.5, "{FIRMA_FIRMA1}", 6.5, True),
          text(0, 5.5, 56, 3.5, "{FIRMA_STRASSE}, {FIRMA_PLZ} {FIRMA_ORT}", 6.5),
          text(0, 9, 56, 3.5, "Tel. {FIRMA_TELEFON}", 6.5),
          text(57, 2, 62, 3.5, "{FIRMA_BANK}", 6.5),
          text(57, 5.5, 62, 3.5, "IBAN {FIRMA_IBAN}", 6.5),
          text(57, 9, 62, 3.5, "BIC {FIRMA_BIC}", 6.5),
          text(120, 2, 50, 3.5, "Steuernummer {FIRMA_STEUERNUMMER}", 6.5, align="right"),
          text(120, 5.5, 50, 3.5, "USt-IdNr. {FIRMA_EG IDENTNUMMER}", 6.5, align="right"),
          text(120, 9, 50, 3.5, "Seite {PAGE} von {PAGES}", 6.5, align="right")]
    write("MAHN%d.LST" % level, {
        "format": 1, "kind": "list", "title": subject, "page": page(False, 20, 10, 20, 10),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "bands": {
            "pageHeader": {"height": 132, "elements": ph},
            "listHeader": {"height": 7, "elements": [box(0, 1.5, width, 5.5)]},
            "detail": {"height": 5, "elements": []},
            "listFooter": {"height": 76, "elements": lf},
            "pageFooter": {"height": 13, "elements": pf},
        },
        "columnCaptions": True, "columnFont": font(8.5), "columns": cols,
    })


def text_templates():
    rule = "=" * 78
    head = [
        "{FIRMA.Firma1}",
        "{FIRMA.Strasse}, {FIRMA.Plz} {FIRMA.Ort}",
        "Steuernummer: {FIRMA.Steuernummer}   Finanzamt: {FIRMA.Finanzamt}",
        "",
    ]
    for name, title in (("BILANZ.TXT", "Bilanz"), ("GVRECH.TXT", "Gewinn- und Verlustrechnung")):
        lines = head + [rule, "  " + title, "  Zeitraum: {ZEITRAUM}", "  {AUSWERTUNG}", rule, ""]
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


# The BWA lines of docs/charts.md: (line, caption); a total is (line, caption, True).
# The analysis computes 80, 85, 87, 90 and 93; the results ("R1" operating
# result, "R2" preliminary result) and every line's share of the total output
# are derived from the table by the print job (BWA_ERGEBNIS<n>, BWA_PROZENT<n>).
BWA_FIRM = [
    ("Leistung", [(1, "Umsatzerlöse"), (2, "Bestandsveränderungen und aktivierte Eigenleistungen"),
                  (80, "Gesamtleistung", True), (3, "Material- und Wareneinkauf"),
                  (4, "Bezogene Leistungen (Fremdleistungen)"), (5, "Sonstige betriebliche Erlöse"),
                  (85, "Betrieblicher Rohertrag", True)]),
    ("Kosten", [(6, "Personalkosten"), (7, "Raumkosten"), (8, "Betriebliche Steuern"),
                (9, "Versicherungen und Beiträge"), (10, "Besondere Kosten"), (11, "Fahrzeugkosten"),
                (12, "Werbe- und Reisekosten"), (13, "Kosten der Warenabgabe"), (14, "Abschreibungen"),
                (15, "Reparatur und Instandhaltung"), (16, "Sonstige Kosten"), (87, "Gesamtkosten", True)]),
    ("Ergebnis", [("R1", "Betriebsergebnis", True)]),
    ("Neutraler Aufwand", [(30, "Zinsaufwand"), (31, "Sonstiger neutraler Aufwand"),
                           (90, "Summe neutraler Aufwand", True)]),
    ("Neutraler Ertrag und Steuern", [(33, "Zinserträge"), (34, "Sonstiger neutraler Ertrag"),
                                      (35, "Verrechnete kalkulatorische Kosten"),
                                      (40, "Steuern vom Einkommen und Ertrag"),
                                      (93, "Summe neutraler Ertrag und Steuern", True)]),
    ("", [("R2", "Vorläufiges Ergebnis", True)]),
]

BWA_CLUB = [
    ("Einnahmen", [(1, "Beiträge, Spenden und Umsatzerlöse"), (2, "Bestandsveränderungen"),
                   (80, "Gesamteinnahmen", True), (3, "Material- und Wareneinkauf"),
                   (4, "Bezogene Leistungen"), (5, "Zuschüsse und sonstige Einnahmen"),
                   (85, "Einnahmen nach Wareneinsatz", True)]),
    ("Ausgaben", [(6, "Personalkosten und Übungsleiter"), (7, "Raumkosten und Sportstätten"),
                  (8, "Steuern und Abgaben"), (9, "Versicherungen und Verbandsbeiträge"),
                  (10, "Besondere Ausgaben"), (11, "Fahrzeug- und Fahrtkosten"),
                  (12, "Werbe- und Reisekosten"), (13, "Kosten der Warenabgabe"), (14, "Abschreibungen"),
                  (15, "Reparatur und Instandhaltung"), (16, "Sonstige Ausgaben"),
                  (87, "Gesamtausgaben", True)]),
    ("Ergebnis", [("R1", "Ergebnis der Vereinsbereiche", True)]),
    ("Neutraler Aufwand", [(30, "Zinsaufwand"), (31, "Sonstiger neutraler Aufwand"),
                           (90, "Summe neutraler Aufwand", True)]),
    ("Neutraler Ertrag und Steuern", [(33, "Zinserträge"), (34, "Sonstiger neutraler Ertrag"),
                                      (35, "Verrechnete kalkulatorische Kosten"),
                                      (40, "Steuern vom Einkommen und Ertrag"),
                                      (93, "Summe neutraler Ertrag und Steuern", True)]),
    ("", [("R2", "Vorläufiges Vereinsergebnis", True)]),
]


def bwa_header(title, width, sub):
    """Like the lists' header, with room for the long title."""
    band = list_header_band(title, width, sub)
    band["elements"][0] = text(0, 0, 112, 7, title, 13, True)
    for e in band["elements"][1:4]:
        e["x"], e["width"] = 112, width - 112
    return band


def bwa_names(nr, offset):
    """The amount and percentage names of a line or a result in one column."""
    if isinstance(nr, str):
        n = int(nr[1:]) + offset
        return "BWA_ERGEBNIS%d" % n, "BWA_ERGEBNIS_PROZENT%d" % n
    return "BWA.%d" % (nr + offset), "BWA_PROZENT%d" % (nr + offset)


def bwa(name, title, sub, sections):
    """The whole analysis stands in the list footer: kind 20 prints no records,
    its values are job-wide (BWA.n the period, BWA.100+n the year to date).
    Beside each amount its share of the total output (line 80) in percent."""
    width = 175
    x_nr, x_text = 0, 11
    w_amt, w_pct = 27, 13
    x_per, x_cum = 95, 135
    cols = ((x_per, 0), (x_cum, 100))
    lh = [box(0, 1, width, 9),
          text(x_nr + 0.8, 3, 10, 5, "Zeile", 7.5, True),
          text(x_text, 3, 80, 5, "Bezeichnung", 8.5, True)]
    for x, _ in cols:
        lh.append(line(x + 1, 5.3, w_amt + w_pct - 1, 0, 0.2))
        lh.append(text(x + w_amt, 6, w_pct - 1, 4, "%", 7.5, True, align="right"))
    lh += [text(x_per, 1.5, w_amt + w_pct - 1, 4, "Zeitraum", 8.5, True, align="right"),
           text(x_per, 6, w_amt - 1, 4, "{ZEITRAUM}", 6.5, align="right"),
           text(x_cum, 1.5, w_amt + w_pct - 1, 4, "kumuliert", 8.5, True, align="right"),
           text(x_cum, 6, w_amt - 1, 4, "ab Jahresbeginn", 6.5, align="right")]
    els, y = [], 1.5
    for heading, rows in sections:
        if heading:
            els.append(text(x_text, y, 120, 5.5, heading, 9.5, True))
            y += 6
        for row in rows:
            nr, caption = row[0], row[1]
            total = len(row) > 2
            result = isinstance(nr, str)
            if total:
                for x, _ in cols:
                    els.append(line(x + 6, y + 0.2, w_amt - 6, 0, 0.3))
                els.append(box(x_text - 1, y + 0.5, width - x_text + 1, 5.2))
            if not result:
                els.append(text(x_nr + 0.8, y + 0.8, 9, 4.5, str(nr), 7, align="right"))
            els.append(text(x_text + (0 if total else 3), y + 0.8, 82, 4.5, caption, 9, total))
            for x, offset in cols:
                amount, percent = bwa_names(nr, offset)
                els.append(text(x, y + 0.8, w_amt - 1, 4.5, "{BETRAG:%s}" % amount, 9, total, align="right"))
                els.append(text(x + w_amt, y + 1.2, w_pct - 1, 4, "{BETRAG:%s}" % percent, 7.5, total,
                                italic=not total, align="right"))
            y += 5.6 if total else 5
        y += 4
    els.append(line(0, y - 2, width, 0, 0.5))
    els.append(text(0, y - 1, width, 8,
                    "Erlöse und Erträge positiv, Aufwendungen negativ; die Kosten stehen als positive Beträge. "
                    "% = Anteil an der Gesamtleistung (Zeile 80). Werte in der Währung der Auswertung.",
                    7, italic=True, wrap=True))
    y += 7
    write(name, {
        "format": 1, "kind": "list", "title": title, "page": page(False, 20, 12, 15, 12),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "bands": {
            "pageHeader": bwa_header(title, width, sub),
            "listHeader": {"height": 11, "elements": lh},
            "detail": {"height": 5, "elements": []},
            "listFooter": {"height": round(y, 1), "elements": els},
            "pageFooter": page_footer("BWA", width),
        },
    })


def text_statement():
    """Balance sheet and profit-and-loss text, one fixed-pitch line per record
    (the statement's own layout of 78 characters, five blanks before it)."""
    width = 175
    mono = {"family": "DejaVu Sans Mono", "size": 8, "bold": False, "italic": False}
    detail = text(0, 0, width, 3.6, "{TEXT.ZEILE}", 8)
    detail["font"] = mono
    write("TEXTAUSW.LST", {
        "format": 1, "kind": "list", "title": "Textauswertung", "page": page(False, 20, 12, 15, 12),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "bands": {
            "pageHeader": list_header_band("{TEXT.TITEL}", width, ["{AUSWERTUNG}"]),
            "detail": {"height": 3.6, "elements": [detail]},
            "listFooter": {"height": 8, "elements": [
                line(0, 2, width, 0, 0.3),
                text(0, 3, width, 4.5, "Ende der Auswertung: {TEXT.TITEL}, {ZEITRAUM}", 7, italic=True)]},
            "pageFooter": page_footer("{TEXT.TITEL}", width),
        },
    })


def statement_report():
    """Balance sheet, profit and loss and cash-basis result as report pages:
    one record per statement line; each level has its own text field at its
    indentation (positions and totals bold), the amounts stand right-aligned
    in one column, totals in bold."""
    width = 175
    amount_x, amount_w = 135, 40
    h = 4.6
    detail = [
        text(0, 0, 132, h, "{ZEILE.TEXT1}", 9, True),
        text(5, 0, 127, h, "{ZEILE.TEXT2}", 9),
        text(10, 0, 122, h, "{ZEILE.TEXT3}", 9, italic=True),
        text(15, 0, 15, h, "{ZEILE.KONTO}", 9),
        text(32, 0, 100, h, "{ZEILE.TEXT4}", 9),
        text(amount_x, 0, amount_w, h, "{ZEILE.BETRAG}", 9, align="right"),
        text(amount_x, 0, amount_w, h, "{ZEILE.SUMME}", 9, True, align="right"),
    ]
    write("ABSCHLUSS.LST", {
        "format": 1, "kind": "list", "title": "Jahresabschluss", "page": page(False, 20, 12, 15, 12),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "bands": {
            "pageHeader": list_header_band("{TEXT.TITEL}", width, ["{AUSWERTUNG}"]),
            "listHeader": {"height": 7, "elements": [
                text(0, 0.5, 130, 5, "Bezeichnung", 9, True),
                text(amount_x, 0.5, amount_w, 5, "Betrag", 9, True, align="right"),
                line(0, 6, width, 0, 0.3)]},
            "detail": {"height": h, "elements": detail},
            "listFooter": {"height": 8, "elements": [
                line(0, 2, width, 0, 0.3),
                text(0, 3, width, 4.5, "Ende der Auswertung: {TEXT.TITEL}, {ZEITRAUM}", 7, italic=True)]},
            # The company stands once per page, in the header.
            "pageFooter": {"height": 9, "elements": [
                line(0, 2, width, 0, 0.3),
                text(0, 3, width * 0.7, 5, "{TEXT.TITEL} · {ZEITRAUM}", 7),
                text(width * 0.7, 3, width * 0.3, 5, "Seite {PAGE} von {PAGES}", 7, align="right")]},
        },
    })


def account_statement():
    """Konto-Auszug: one statement per account, grouped by the account number;
    the column heads stand in the group header and are empty for an account
    without postings."""
    width = 175
    right = 70
    ph = [
        text(0, 0, 100, 8, "Konto-Auszug", 16, True),
        text(0, 9, 100, 5, "Zeitraum: {ZEITRAUM}", 9, True),
        text(width - right, 0, right, 5, "{FIRMA_FIRMA1}", 10, True, align="right"),
        text(width - right, 5, right, 4, "{FIRMA_FIRMA2}", 8, align="right"),
        text(width - right, 9, right, 4, "{FIRMA_VORNAME} {FIRMA_NAME}", 8, align="right"),
        text(width - right, 13, right, 4, "{FIRMA_STRASSE}", 8, align="right"),
        text(width - right, 17, right, 4, "{FIRMA_PLZ} {FIRMA_ORT}", 8, align="right"),
        text(0, 17, 20, 4, "Steuer-Nr.:", 8),
        text(20, 17, 60, 4, "{FIRMA_STEUERNUMMER}", 8),
        text(0, 21, 20, 4, "Finanzamt:", 8),
        text(20, 21, 80, 4, "{FIRMA_FINANZAMT}", 8),
        text(20, 25, 80, 4, "{FIRMA_F_STRASSE}", 8),
        text(20, 29, 80, 4, "{FIRMA_F_PLZ} {FIRMA_F_PORT}", 8),
        text(width - right, 29, right - 12, 4, "Seite:", 8, align="right"),
        text(width - 12, 29, 12, 4, "{PAGE}", 8, align="right"),
        line(0, 34.5, width, 0, 0.5),
    ]
    # Datum, Belegnummer, Buchungstext, Gegenkonto, Auto, Soll, Haben
    widths = [21, 26, 50, 22, 12, 22, 22]
    xs = [sum(widths[:i]) for i in range(len(widths))]
    heads = [("DATUM", "left"), ("BELEGNUMMER", "left"), ("BUCHUNGSTEXT", "left"), ("GEGENKONTO", "right"),
             ("AUTO", "center"), ("SOLL", "right"), ("HABEN", "right")]
    gh = [
        box(0, 3, width, 7),
        text(1.5, 4, 25, 5, "Konto:", 10, True),
        text(16, 4, width - 80, 5, "{AUSZUG.KONTONUMMER}  {AUSZUG.KONTOBEZEICHNUNG}", 10, True),
        text(width - 62, 4, 25, 5, "Saldo alt:", 9, True, align="right"),
        text(width - 37, 4, 35.5, 5, "{BETRAG:AUSZUG.SALDO_ALT}", 9, True, align="right"),
    ]
    for (name, align), x, w in zip(heads, xs, widths):
        gh.append(text(x + 0.8, 11.5, w - 1.6, 4.5, "{AUSZUG.KOPF_" + name + "}", 8, True, align=align))
    gh.append(line(0, 16.5, width, 0, 0.3))
    cols = [col("Datum", "{DATUM:AUSZUG.DATUM}", widths[0]),
            col("Belegnummer", "{AUSZUG.BELEGNUMMER}", widths[1]),
            col("Buchungstext", "{AUSZUG.BUCHUNGSTEXT}", widths[2]),
            col("Gegenkonto", "{AUSZUG.GEGENKONTO}", widths[3], "right"),
            col("Auto", "{AUSZUG.AUTO}", widths[4], "center"),
            col("Soll:", "{BETRAG:AUSZUG.SOLL}", widths[5], "right"),
            col("Haben:", "{BETRAG:AUSZUG.HABEN}", widths[6], "right")]
    soll_x, haben_x = xs[5], xs[6]
    gf = [
        line(soll_x, 1, width - soll_x, 0, 0.3),
        text(xs[3], 2, soll_x - xs[3] - 1, 4.5, "Soll:", 8.5, align="right"),
        text(soll_x + 0.8, 2, widths[5] - 1.6, 4.5, "{BETRAG:AUSZUG.SOLL_SUMME}", 8.5, align="right"),
        text(xs[3], 6.5, haben_x - xs[3] - 1, 4.5, "Haben:", 8.5, align="right"),
        text(haben_x + 0.8, 6.5, widths[6] - 1.6, 4.5, "{BETRAG:AUSZUG.HABEN_SUMME}", 8.5, align="right"),
        line(haben_x, 11.5, widths[6], 0, 0.3),
        text(xs[3], 12.5, haben_x - xs[3] - 1, 5, "Saldo neu:", 9.5, True, align="right"),
        text(haben_x - 10, 12.5, widths[6] + 9.2, 5, "{BETRAG:AUSZUG.SALDO_NEU}", 9.5, True, align="right"),
        line(haben_x, 18, widths[6], 0, 0.3),
        line(haben_x, 18.8, widths[6], 0, 0.3),
    ]
    write("KONTOAUSZ.LST", {
        "format": 1, "kind": "list", "title": "Konto-Auszug", "page": page(False),
        "printer": {"name": "", "copies": 1, "duplex": False},
        "groupBy": "AUSZUG.KONTONUMMER",
        "bands": {
            "pageHeader": {"height": 37, "elements": ph},
            "groupHeader": {"height": 18, "elements": gh},
            "detail": {"height": 4.5, "elements": []},
            "groupFooter": {"height": 24, "elements": gf},
            "pageFooter": page_footer("Konto-Auszug", width),
        },
        "columnCaptions": False, "columnFont": font(8.5), "columns": cols,
    })


def recapitulative_statement():
    """The quarter's intra-Community supplies by partner id and VAT-return line."""
    cols = [col("USt-IdNr. Partner", "{ZMBUCHUNG.EG_ID}", 40), col("Datum", "{DATUM:ZMBUCHUNG.DATUM}", 21),
            col("Belegnummer", "{ZMBUCHUNG.BUCHUNGSNUMMER}", 26), col("Buchungstext", "{ZMBUCHUNG.BUCHUNGSTEXT}", 75),
            col("Soll", "{ZMBUCHUNG.SOLL}", 18, "right"), col("Haben", "{ZMBUCHUNG.HABEN}", 18, "right"),
            col("Zeile S", "{ZMBUCHUNG.SUSTPOS}", 16, "right"), col("Zeile H", "{ZMBUCHUNG.HUSTPOS}", 16, "right"),
            col("Netto", "{BETRAG:ZMBUCHUNG.NETTO}", 32, "right")]
    journal("ZUSAMMENEG.LST", "Zusammenfassende Meldung", ["{AUSWERTUNG}"], cols, {8: "ZMBUCHUNG.NETTO"},
            "Summe ({ANZAHL} Buchungen)")


if __name__ == "__main__":
    account_journal()
    cost_journal()
    balance_list()
    open_items_list()
    for level in range(1, 5):
        dunning_letter(level)
    text_templates()
    bwa("BWA.LST", "Betriebswirtschaftliche Auswertung", ["{AUSWERTUNG}"], BWA_FIRM)
    account_statement()
    bwa("BWAVerein.lst", "Betriebswirtschaftliche Auswertung", ["Vereinsauswertung", "{AUSWERTUNG}"], BWA_CLUB)
    text_statement()
    statement_report()
    recapitulative_statement()
