#!/usr/bin/env python3
"""Writes the pages of the cash-basis result form "Anlage EÜR" (print kind 21)
into install/reports in one style: EAR01.CRD … EAR05.CRD (fiscal years before
2006, page 5 the interest form), EAR01_2006.crd … EAR04_2006.crd,
EAR01_2008.crd … EAR04_2008.crd and EAR01_2009.crd … EAR04_2009.crd.

Every form line carries its line number, its caption, its Kennzahl and a
value box. A box is filled with {BETRAG:EAR.<Kennzahl>} only where the data
side supplies that name (Kennzahlen 100 … 200, see docs/report-names.md);
the other boxes stay empty for the hand. Run from the repository root."""
import json
import math
import os

OUT = "install/reports"

LEFT, TOP, RIGHT, BOTTOM = 15, 10, 10, 10
WIDTH = 210 - LEFT - RIGHT          # 185 mm body width
HEIGHT = 297 - TOP - BOTTOM         # 277 mm body height
HEADER_H = 40
FOOTER_H = 8
DETAIL_H = HEIGHT - HEADER_H - FOOTER_H

# columns of a form line
X_NO, W_NO = 0, 7                   # line number
X_CAP, W_CAP = 8, 116               # caption
X_KZ, W_KZ = 126, 10                # Kennzahl
X_VAL, W_VAL = 137, WIDTH - 137     # value box
CHARS_PER_LINE = 78                 # caption characters per line at 7.5 pt
ROW = 4.6                           # height of one caption line

SUPPLIED = set(range(100, 201)) | {1200, 1220, 1230, 1400}


def font(size=7.5, bold=False, italic=False):
    return {"family": "DejaVu Sans", "size": size, "bold": bold, "italic": italic}


def text(x, y, w, h, t, size=7.5, bold=False, italic=False, align="left", wrap=False):
    return {"kind": "text", "x": round(x, 2), "y": round(y, 2), "width": round(w, 2), "height": round(h, 2),
            "text": t, "align": align, "wrap": wrap, "font": font(size, bold, italic)}


def line(x, y, w, h=0, lw=0.2):
    return {"kind": "line", "x": round(x, 2), "y": round(y, 2), "width": round(w, 2), "height": round(h, 2),
            "lineWidth": lw}


def box(x, y, w, h, fill=False, lw=0.25):
    return {"kind": "box", "x": round(x, 2), "y": round(y, 2), "width": round(w, 2), "height": round(h, 2),
            "fill": fill, "lineWidth": lw}


# ---------------------------------------------------------------------------
# Form content. An item is ("H", caption) for a section heading, ("T", text)
# for a note line without a value, or (caption, Kennzahl or None) for a line
# with a value box; a Kennzahl given as "code" marks a box for a key figure
# (1 = ja, 2 = nein) rather than an amount.

def general(edition):
    items = [("H", "Allgemeine Angaben")]
    if edition >= 2009:
        items += [("Art des Betriebs", "code"),
                  ("Rechtsform des Betriebs", "code"),
                  ("Einkunftsart (Land- und Forstwirtschaft = 1, Gewerbebetrieb = 2, selbständige Arbeit = 3)",
                   "code")]
    items += [("Im Wirtschaftsjahr wurde ein Grundstück / grundstücksgleiches Recht entnommen oder veräußert "
               "(Ja = 1, Nein = 2)", "code")]
    if edition >= 2008:
        items += [("Der Betrieb wurde im Wirtschaftsjahr veräußert oder aufgegeben (Ja = 1, Nein = 2)", "code")]
    return items


def receipts(edition):
    items = [("H", "1. Gewinnermittlung – Betriebseinnahmen"),
             ("Betriebseinnahmen als umsatzsteuerlicher Kleinunternehmer", 111)]
    if edition >= 2009:
        items += [("davon nicht steuerbare Umsätze sowie Umsätze nach § 19 Abs. 3 Satz 1 Nr. 1 und 2 UStG", 119)]
    items += [("Betriebseinnahmen als Land- und Forstwirt, soweit die Durchschnittssatzbesteuerung nach § 24 UStG "
               "angewandt wird", 104),
              ("Umsatzsteuerpflichtige Betriebseinnahmen", 112),
              ("Umsatzsteuerfreie, nicht umsatzsteuerbare Betriebseinnahmen sowie Betriebseinnahmen, für die der "
               "Leistungsempfänger die Umsatzsteuer nach § 13b UStG schuldet", 103),
              ("Vereinnahmte Umsatzsteuer sowie Umsatzsteuer auf unentgeltliche Wertabgaben", 140),
              ("Vom Finanzamt erstattete und ggf. verrechnete Umsatzsteuer", 141),
              ("Veräußerung oder Entnahme von Anlagevermögen", 102),
              ("Private Kfz-Nutzung", 106),
              ("Sonstige Sach-, Nutzungs- und Leistungsentnahmen", 108)]
    if edition >= 2009:
        items += [("Auflösung von Rücklagen und Ausgleichsposten", 123)]
    else:
        items += [("Auflösung von Rücklagen und Ausgleichsposten", 123)]
    items += [("Summe Betriebseinnahmen", 159)]
    return items


def expenses_1(edition):
    items = [("H", "Betriebsausgaben"),
             ("Betriebsausgabenpauschale für bestimmte Berufsgruppen", 190),
             ("Sachliche Bebauungskostenpauschale für Weinbaubetriebe", 191),
             ("Sachliche Betriebsausgabenpauschale für Forstwirte", 192),
             ("Waren, Rohstoffe und Hilfsstoffe einschließlich der Nebenkosten", 100),
             ("Bezogene Fremdleistungen", 110),
             ("Ausgaben für eigenes Personal (Gehälter, Löhne und Versicherungsbeiträge)", 120),
             ("H", "Absetzung für Abnutzung (AfA)"),
             ("AfA auf unbewegliche Wirtschaftsgüter", 136),
             ("AfA auf immaterielle Wirtschaftsgüter", 131),
             ("AfA auf bewegliche Wirtschaftsgüter", 130)]
    if edition >= 2009:
        items += [("Sonderabschreibungen nach § 7g EStG", 134),
                  ("Herabsetzungsbeträge nach § 7g Abs. 2 EStG", 138),
                  ("Aufwendungen für geringwertige Wirtschaftsgüter nach § 6 Abs. 2 EStG", 132),
                  ("Auflösung Sammelposten nach § 6 Abs. 2a EStG", 137)]
    else:
        items += [("Sonderabschreibungen nach § 7g Abs. 1 und 2 EStG", 134),
                  ("Aufwendungen für geringwertige Wirtschaftsgüter", 132),
                  ("Auflösung Sammelposten nach § 6 Abs. 2a EStG", 137)]
    items += [("Restbuchwert der ausgeschiedenen Anlagegüter", 135),
              ("H", "Raumkosten und sonstige Grundstücksaufwendungen"),
              ("Miete / Pacht für Geschäftsräume und betrieblich genutzte Grundstücke", 150),
              ("Miete / Aufwendungen für doppelte Haushaltsführung", 152),
              ("Sonstige Aufwendungen für betrieblich genutzte Grundstücke (ohne Schuldzinsen und AfA)", 151)]
    return items


def expenses_2(edition):
    items = [("H", "Sonstige unbeschränkt abziehbare Betriebsausgaben"),
             ("Aufwendungen für Telekommunikation (z. B. Telefon, Internet)", 280),
             ("Übernachtungs- und Reisenebenkosten bei Geschäftsreisen des Steuerpflichtigen", 221),
             ("Fortbildungskosten (ohne Reisekosten)", 281),
             ("Kosten für Rechts- und Steuerberatung, Buchführung", 194),
             ("Miete / Leasing für bewegliche Wirtschaftsgüter (ohne Kraftfahrzeuge)", 222),
             ("Beiträge, Gebühren, Abgaben und Versicherungen (ohne solche für Gebäude und Kraftfahrzeuge)", 223),
             ("Werbekosten (z. B. Inserate, Werbespots, Plakate)", 224)]
    if edition < 2008:
        items += [("Gewerbesteuer", 127)]
    items += [("Schuldzinsen zur Finanzierung von Anschaffungs- und Herstellungskosten von Wirtschaftsgütern "
               "des Anlagevermögens (ohne häusliches Arbeitszimmer)", 232),
              ("Übrige Schuldzinsen", 234),
              ("Gezahlte Vorsteuerbeträge", 185),
              ("An das Finanzamt gezahlte und ggf. verrechnete Umsatzsteuer", 186),
              ("Übrige unbeschränkt abziehbare Betriebsausgaben", 183),
              ("H", "Beschränkt abziehbare Betriebsausgaben (nicht abziehbar / abziehbar)"),
              ("Geschenke", 164),
              ("Bewirtungsaufwendungen", 165),
              ("Verpflegungsmehraufwendungen", 171),
              ("Aufwendungen für ein häusliches Arbeitszimmer (einschließlich AfA und Schuldzinsen)", 172),
              ("Sonstige beschränkt abziehbare Betriebsausgaben", 177),
              ("H", "Kraftfahrzeugkosten und andere Fahrtkosten"),
              ("Leasingkosten", 144),
              ("Steuern, Versicherungen und Maut", 145),
              ("Sonstige tatsächliche Fahrtkosten ohne AfA und Zinsen (z. B. Reparaturen, Wartungen, Treibstoff, "
               "Kosten für Flugstrecken, Kosten für öffentliche Verkehrsmittel)", 146),
              ("Fahrtkosten für nicht zum Betriebsvermögen gehörende Fahrzeuge (Nutzungseinlage)", 147),
              ("Fahrtkosten für Wege zwischen Wohnung und Betriebsstätte (pauschaliert)", 142),
              ("Mindestens abziehbare Fahrtkosten für Wege zwischen Wohnung und Betriebsstätte "
               "(Entfernungspauschale)", 176)]
    return items


def result(edition):
    items = [("H", "Ermittlung des Gewinns"),
             ("Summe Betriebseinnahmen", 159),
             ("abzüglich Summe Betriebsausgaben", 199)]
    if edition >= 2009:
        items += [("zuzüglich Hinzurechnung der Investitionsabzugsbeträge nach § 7g Abs. 2 EStG", 188),
                  ("abzüglich Investitionsabzugsbeträge nach § 7g Abs. 1 EStG", 187)]
    else:
        items += [("zuzüglich Auflösung von Ansparabschreibungen nach § 7g Abs. 4 und 5 EStG", 188),
                  ("abzüglich Bildung von Ansparabschreibungen nach § 7g Abs. 3 EStG", 187)]
    items += [("Hinzurechnungen und Abrechnungen bei Wechsel der Gewinnermittlungsart", 250),
              ("Ergebnisanteile aus Beteiligungen an Personengesellschaften", 255),
              ("Steuerpflichtiger Gewinn / Verlust", 219),
              ("H", "2. Ergänzende Angaben – Rücklagen und stille Reserven"),
              ("Bildung und Auflösung von Rücklagen nach § 6c i. V. m. § 6b EStG", None),
              ("Übertragung von stillen Reserven nach R 6.6 EStR", None),
              ("H", "Entnahmen und Einlagen (nur bei Einzelunternehmen)"),
              ("Entnahmen einschließlich Sach-, Leistungs- und Nutzungsentnahmen", 122),
              ("Einlagen einschließlich Sach-, Leistungs- und Nutzungseinlagen", 124)]
    return items


def interest():
    """Page 5 of the years before 2006: the interest that is not deductible."""
    return [("H", "Ermittlung der nicht abziehbaren Schuldzinsen (§ 4 Abs. 4a EStG)"),
            ("T", "Nur ausfüllen, wenn die Schuldzinsen (ohne Zinsen für Anlagevermögen) 2.050 € übersteigen."),
            ("Gewinn / Verlust", None),
            ("zuzüglich Entnahmen", None),
            ("abzüglich Einlagen", None),
            ("Überentnahme / Unterentnahme des Wirtschaftsjahres", None),
            ("Unterentnahmen / Überentnahmen der vorangegangenen Wirtschaftsjahre", None),
            ("Kumulierte Überentnahmen", None),
            ("davon 6 % (typisierter Zinssatz)", None),
            ("Tatsächlich angefallene Schuldzinsen (ohne Zinsen für Anlagevermögen)", 234),
            ("abzüglich 2.050 €", None),
            ("Verbleibender Betrag", None),
            ("Nicht abziehbare Schuldzinsen (der kleinere der beiden Beträge)", None)]


def editions():
    """Page files per edition: (file name, form year shown, pages)."""
    out = []
    for edition, suffix in ((2006, "_2006"), (2008, "_2008"), (2009, "_2009")):
        pages = [general(edition) + receipts(edition), expenses_1(edition), expenses_2(edition), result(edition)]
        for n, items in enumerate(pages, 1):
            out.append((f"EAR0{n}{suffix}.crd", edition, n, len(pages), items))
    generic = [general(2005) + receipts(2005), expenses_1(2005), expenses_2(2005), result(2005), interest()]
    for n, items in enumerate(generic, 1):
        out.append((f"EAR0{n}.CRD", 2005, n, len(generic), items))
    return out


# ---------------------------------------------------------------------------

def page_header(edition, page, pages, first_line):
    """The title block: tax number and name of the taxpayer (form lines 1 to
    3 on page 1), the form's name and the year on the right."""
    els = [box(0, 0, WIDTH, HEADER_H - 3, fill=False, lw=0.4)]
    right = WIDTH - 62
    els += [line(right, 0, 0, HEADER_H - 3, 0.3),
            text(right + 2, 1.5, 58, 4, "{ZEITRAUM}", 7, align="right"),
            text(right + 2, 6, 58, 9, "Anlage EÜR", 18, True, align="right"),
            text(right + 2, 16, 58, 4, "Einnahmenüberschussrechnung", 8, True, align="right"),
            text(right + 2, 20, 58, 4, "nach § 4 Abs. 3 EStG", 7, align="right"),
            text(right + 2, HEADER_H - 9, 58, 4, f"Seite {page} von {pages}", 7, italic=True, align="right")]
    rows = [("Name / Firma", "{FIRMA_FIRMA1}"),
            ("Vorname, Name", "{FIRMA_VORNAME} {FIRMA_NAME}"),
            ("Steuernummer", "{FIRMA_STEUERNUMMER}")]
    y = 2
    for i, (caption, value) in enumerate(rows):
        if page == 1:
            els.append(text(1, y + 2.2, W_NO - 1, 4, str(i + 1), 7, align="right"))
        els += [text(X_CAP, y, 60, 3, caption, 6),
                box(X_CAP, y + 3, right - X_CAP - 3, 6.5, fill=True, lw=0),
                text(X_CAP + 1, y + 3.6, right - X_CAP - 5, 5, value, 9, True)]
        y += 11.3
    return {"height": HEADER_H, "elements": els}


def page_footer(edition, page, pages):
    return {"height": FOOTER_H, "elements": [
        line(0, 1.5, WIDTH, 0, 0.3),
        text(0, 2.5, 120, 4, f"Anlage EÜR – Ausgabe {edition if edition >= 2006 else 'bis 2005'}"
             + " · {FIRMA_FIRMA1}", 6),
        text(WIDTH - 60, 2.5, 60, 4, f"Seite {page} von {pages}", 6, align="right")]}


def lines_of(caption):
    return max(1, math.ceil(len(caption) / CHARS_PER_LINE))


def detail(items, first_line):
    els = [text(X_VAL, 0, W_VAL - 1, 3.5, "EUR", 6, align="right"),
           text(X_KZ, 0, W_KZ, 3.5, "Kz.", 6, align="center")]
    y = 4
    no = first_line
    for item in items:
        if item[0] == "H":
            els += [box(0, y, WIDTH, 5, fill=True, lw=0),
                    text(1.5, y + 0.5, WIDTH - 3, 4.2, item[1], 8, True)]
            y += 6
            continue
        if item[0] == "T":
            els.append(text(X_CAP, y, WIDTH - X_CAP, ROW, item[1], 7, italic=True))
            y += ROW + 0.8
            continue
        caption, kz = item
        n = lines_of(caption)
        h = n * ROW + 1.2
        total = caption.startswith("Summe") or caption.startswith("Steuerpflichtiger Gewinn")
        els += [text(X_NO, y + 0.9, W_NO, ROW, str(no), 7, align="right", wrap=True),
                text(X_CAP, y + 0.6, W_CAP, n * ROW, caption, 7.5, bold=total, wrap=True)]
        if kz == "code":
            els += [box(X_VAL + W_VAL - 10, y + h - 5.2, 10, 4.8)]
        else:
            if kz is not None:
                els.append(text(X_KZ, y + h - 4.9, W_KZ, ROW, str(kz), 7, True, align="center"))
            # the box stands on the caption's last line, as on the printed form
            els.append(box(X_VAL, y + h - 5.2, W_VAL, 4.8, lw=0.45 if total else 0.25))
            if kz in SUPPLIED:
                els.append(text(X_VAL + 1, y + h - 4.9, W_VAL - 2.5, 4.2, "{BETRAG:EAR.%d}" % kz, 8.5, total,
                                align="right"))
        els.append(line(0, y + h, X_VAL - 1, 0, 0.1))
        y += h + 0.3
        no += 1
    kzs = [i[1] for i in items if isinstance(i[1], int)]
    assert len(kzs) == len(set(kzs)) or items == interest(), kzs
    assert y <= DETAIL_H, f"form page too long: {y:.1f} mm of {DETAIL_H} mm"
    return {"height": DETAIL_H, "elements": els}, no


def project(edition, page, pages, items, first_line):
    body, next_line = detail(items, first_line)
    title = "Anlage EÜR" + (f" {edition}" if edition >= 2006 else "") + f" – Seite {page}"
    return {"format": 1, "kind": "card", "title": title,
            "page": {"width": 210, "height": 297, "orientation": "portrait",
                     "margins": {"left": LEFT, "top": TOP, "right": RIGHT, "bottom": BOTTOM}},
            "bands": {"pageHeader": page_header(edition, page, pages, first_line),
                      "detail": body,
                      "pageFooter": page_footer(edition, page, pages)}}, next_line


def main():
    next_line = {}
    for name, edition, page, pages, items in editions():
        # the interest form of the early years counts its own lines
        first = 4 if page == 1 else 1 if page == 5 else next_line[(edition, pages)]
        proj, next_line[(edition, pages)] = project(edition, page, pages, items, first)
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            json.dump(proj, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print(name, "lines", first, "-", next_line[(edition, pages)] - 1)


# Sample values of a small cash-basis firm (the data side hands over each
# line as text with two decimals; an unused line is a carriage return).
SAMPLE = {112: 84250.00, 103: 1320.40, 140: 15997.50, 141: 412.00, 106: 2880.00, 100: 21430.15,
          110: 3200.00, 120: 18450.00, 130: 2612.00, 132: 398.00, 150: 7200.00, 151: 1184.32, 145: 1021.80,
          146: 2316.44, 164: 120.00, 165: 340.70, 185: 4711.03, 186: 9876.00, 194: 1450.00, 183: 3120.95}
SAMPLE_FIRMA = {"FIRMA_Firma1": "Muster Bürobedarf", "FIRMA_Vorname": "Katrin", "FIRMA_Name": "Brandt",
                "FIRMA_Steuernummer": "026 235 41078", "FIRMA_Ort": "Kassel", "FIRMA_Buchungsjahr": "2024",
                "ZEITRAUM": "01.01.2024 - 31.12.2024", "AUSWERTUNG": "Auswertung in Euro"}


def samples(cli, outdir):
    """Prints every page with the sample values: OUTDIR/<page>.pdf."""
    import subprocess
    import tempfile
    values = dict(SAMPLE_FIRMA)
    for n in sorted(SUPPLIED):
        values[f"EAR.{n}"] = f"{SAMPLE[n]:.2f}" if n in SAMPLE else "\r"
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
        json.dump({"variables": values, "records": []}, f, ensure_ascii=False)
    for name, *_ in editions():
        pdf = os.path.join(outdir, os.path.splitext(name)[0] + ".pdf")
        subprocess.run([cli, "report", os.path.join(OUT, name), "--values", f.name, "--pdf", pdf], check=True)
    os.unlink(f.name)


if __name__ == "__main__":
    import sys
    if len(sys.argv) == 3:
        samples(sys.argv[1], sys.argv[2])
    else:
        main()
