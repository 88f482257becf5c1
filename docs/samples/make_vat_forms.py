#!/usr/bin/env python3
"""Writes the two pages of the VAT pre-return form "Umsatzsteuer-Voranmeldung"
(print kind 10) into install/reports in one style: UST_ZEM_2008_1.CRD …
UST_ZEM_2010_2.CRD for the editions 2008, 2009 and 2010, and the generic
UST_ZEM1.CRD / UST_ZEM2.CRD (the newest edition without a year) that years
without their own pages print, and the text version UStvor.TXT.

Every line of the form carries its caption and, per column, its Kennzahl
beside a box: the base in whole euros ({UST_<n>N}) and the tax in euro and
cent ({UST_<n>S}); the form's sums come from {STEUER_SUMME<n>}. A box whose
Kennzahl the computation does not fill stays empty for the hand. Run from
the repository root."""
import json
import math
import os

OUT = "install/reports"

LEFT, TOP, RIGHT, BOTTOM = 15, 10, 10, 10
WIDTH = 210 - LEFT - RIGHT          # 185 mm body width
HEIGHT = 297 - TOP - BOTTOM         # 277 mm body height
FOOTER_H = 8

# columns of a form line: caption | Kz | base (whole euros) | Kz | tax (EUR Ct)
X_CAP, W_CAP = 0, 101
X_KZ1, W_KZ = 102, 8
X_BASE, W_BASE = 111, 31
X_KZ2 = 144
X_TAX, W_TAX = 153, WIDTH - 153
CHARS_PER_MM = 0.62                 # caption characters per mm of width at 7.5 pt
ROW = 3.6                           # height of one caption line
BOX_H = 5.0
MONO = "DejaVu Sans Mono"


def font(size=7.5, bold=False, italic=False, family="DejaVu Sans"):
    return {"family": family, "size": size, "bold": bold, "italic": italic}


def text(x, y, w, h, t, size=7.5, bold=False, italic=False, align="left", wrap=False, family="DejaVu Sans"):
    return {"kind": "text", "x": round(x, 2), "y": round(y, 2), "width": round(w, 2), "height": round(h, 2),
            "text": t, "align": align, "wrap": wrap, "font": font(size, bold, italic, family)}


def line(x, y, w, h=0, lw=0.2):
    return {"kind": "line", "x": round(x, 2), "y": round(y, 2), "width": round(w, 2), "height": round(h, 2),
            "lineWidth": lw}


def box(x, y, w, h, fill=False, lw=0.25):
    return {"kind": "box", "x": round(x, 2), "y": round(y, 2), "width": round(w, 2), "height": round(h, 2),
            "fill": fill, "lineWidth": lw}


# ---------------------------------------------------------------------------
# Form content. An item is ("H", caption) for a section heading, ("S",
# caption) for a sub-heading, ("T", text) for a note without a box, or a Line.

class Line:
    """A form line: base box with its Kennzahl, tax box with its Kennzahl.
    base / tax: the print variable that fills the box, "" for a box left
    empty, None for no box in that column. total: a sum line of the form."""

    def __init__(self, caption, kz=None, base=None, tax_kz=None, tax=None, total=False, flag=False):
        self.caption, self.kz, self.base, self.tax_kz, self.tax = caption, kz, base, tax_kz, tax
        self.total, self.flag = total, flag


def base(caption, kz, filled=True):
    return Line(caption, kz, f"{{UST_{kz}N}}" if filled else "")


def taxed(caption, kz, tax_kz=None, filled=True):
    """A base with its tax; the tax has its own Kennzahl where the form gives one."""
    tax_line = tax_kz if tax_kz else kz
    return Line(caption, kz, f"{{UST_{kz}N}}" if filled else "", tax_kz,
                f"{{UST_{tax_line}S}}" if filled else "")


def tax_only(caption, kz, filled=True):
    return Line(caption, None, None, kz, f"{{UST_{kz}S}}" if filled else "")


def total(caption, summe, kz=None):
    return Line(caption, None, None, kz, f"{{STEUER_SUMME{summe}}}", total=True)


def flag(caption, kz):
    """A yes-box of section II, for the hand."""
    return Line(caption, None, None, kz, "", flag=True)


def page1(edition):
    new = edition >= 2010
    items = [("H", "I. Anmeldung der Umsatzsteuer-Vorauszahlung"),
             ("S", "Lieferungen und sonstige Leistungen (einschließlich unentgeltlicher Wertabgaben)"),
             ("S", "Steuerfreie Umsätze mit Vorsteuerabzug"),
             ("T", "Innergemeinschaftliche Lieferungen (§ 4 Nr. 1 Buchst. b UStG)"),
             base("an Abnehmer mit USt-IdNr.", 41),
             base("neuer Fahrzeuge an Abnehmer ohne USt-IdNr.", 44),
             base("neuer Fahrzeuge außerhalb eines Unternehmens (§ 2a UStG)", 49),
             base("Weitere steuerfreie Umsätze mit Vorsteuerabzug (z. B. Ausfuhrlieferungen, Umsätze nach "
                  "§ 4 Nr. 2 bis 7 UStG)", 43),
             ("S", "Steuerfreie Umsätze ohne Vorsteuerabzug"),
             base("Umsätze nach § 4 Nr. 8 bis 28 UStG", 48),
             ("S", "Steuerpflichtige Umsätze (Lieferungen und sonstige Leistungen einschl. unentgeltlicher "
                   "Wertabgaben)"),
             taxed("zum Steuersatz von 19 %", 81),
             taxed("zum Steuersatz von 7 %", 86),
             taxed("zu anderen Steuersätzen", 35, 36),
             ("S", "Lieferungen land- und forstwirtschaftlicher Betriebe nach § 24 UStG"),
             base("an Abnehmer mit USt-IdNr.", 77),
             taxed("Umsätze, für die eine Steuer nach § 24 UStG zu entrichten ist (Sägewerkserzeugnisse, "
                   "Getränke und alkoholische Flüssigkeiten, z. B. Wein)", 76, 80),
             ("H", "Innergemeinschaftliche Erwerbe"),
             ("S", "Steuerfreie innergemeinschaftliche Erwerbe"),
             base("Erwerbe nach § 4b UStG", 91),
             ("S", "Steuerpflichtige innergemeinschaftliche Erwerbe"),
             taxed("zum Steuersatz von 19 %", 89),
             taxed("zum Steuersatz von 7 %", 93),
             taxed("zu anderen Steuersätzen", 95, 98),
             taxed("neuer Fahrzeuge von Lieferern ohne USt-IdNr. zum allgemeinen Steuersatz", 94, 96),
             ("H", "Ergänzende Angaben zu Umsätzen"),
             base("Lieferungen des ersten Abnehmers bei innergemeinschaftlichen Dreiecksgeschäften "
                  "(§ 25b Abs. 2 UStG)", 42)]
    if new:
        items += [base("Steuerpflichtige Umsätze, für die der Leistungsempfänger die Steuer nach § 13b Abs. 5 "
                       "UStG schuldet", 60),
                  base("Nicht steuerbare sonstige Leistungen gem. § 18b Satz 1 Nr. 2 UStG (Leistungsort in "
                       "anderen EU-Staaten)", 21, filled=False),
                  base("Übrige nicht steuerbare Umsätze (Leistungsort nicht im Inland)", 45)]
    else:
        items += [base("Steuerpflichtige Umsätze, für die der Leistungsempfänger die Steuer nach § 13b Abs. 2 "
                       "UStG schuldet", 60),
                  base("Nicht steuerbare Umsätze (Leistungsort nicht im Inland)", 45)]
    items += [total("Übertrag (Umsatzsteuer dieser Seite, weiter auf der Rückseite)", 1)]
    return items


def page2(edition):
    new = edition >= 2010
    items = [total("Übertrag", 1)]
    if new:
        items += [("H", "Leistungsempfänger als Steuerschuldner (§ 13b UStG)"),
                  taxed("Steuerpflichtige sonstige Leistungen eines im übrigen Gemeinschaftsgebiet ansässigen "
                        "Unternehmers (§ 13b Abs. 1 UStG)", 46, 47, filled=False),
                  taxed("Andere Leistungen eines im Ausland ansässigen Unternehmers (§ 13b Abs. 2 Nr. 1 und 5 "
                        "UStG)", 52, 53),
                  taxed("Lieferungen sicherungsübereigneter Gegenstände und Umsätze, die unter das GrEStG fallen "
                        "(§ 13b Abs. 2 Nr. 2 und 3 UStG)", 73, 74),
                  taxed("Bauleistungen eines im Inland ansässigen Unternehmers (§ 13b Abs. 2 Nr. 4 UStG)", 84, 85)]
    else:
        items += [("H", "Leistungsempfänger als Steuerschuldner (§ 13b Abs. 2 UStG)"),
                  taxed("Werklieferungen und sonstige Leistungen eines im Ausland ansässigen Unternehmers "
                        "(§ 13b Abs. 1 Satz 1 Nr. 1 und 5 UStG)", 52, 53),
                  taxed("Lieferungen sicherungsübereigneter Gegenstände und Umsätze, die unter das GrEStG fallen "
                        "(§ 13b Abs. 1 Satz 1 Nr. 2 und 3 UStG)", 73, 74),
                  taxed("Bauleistungen eines im Inland ansässigen Unternehmers (§ 13b Abs. 1 Satz 1 Nr. 4 UStG)",
                        84, 85)]
    items += [tax_only("Steuer infolge Wechsels der Besteuerungsform sowie Nachsteuer auf versteuerte "
                       "Anzahlungen u. ä. wegen Steuersatzänderung", 65),
              total("Umsatzsteuer", 5),
              ("H", "Abziehbare Vorsteuerbeträge"),
              tax_only("Vorsteuerbeträge aus Rechnungen von anderen Unternehmern (§ 15 Abs. 1 Satz 1 Nr. 1 UStG), "
                       "aus Leistungen im Sinne des § 13a Abs. 1 Nr. 6 UStG (§ 15 Abs. 1 Satz 1 Nr. 5 UStG) und "
                       "aus innergemeinschaftlichen Dreiecksgeschäften (§ 25b Abs. 5 UStG)", 66),
              tax_only("Vorsteuerbeträge aus dem innergemeinschaftlichen Erwerb von Gegenständen "
                       "(§ 15 Abs. 1 Satz 1 Nr. 3 UStG)", 61),
              tax_only("Entrichtete Einfuhrumsatzsteuer (§ 15 Abs. 1 Satz 1 Nr. 2 UStG)", 62),
              tax_only("Vorsteuerbeträge aus Leistungen im Sinne des § 13b " + ("UStG" if new else "Abs. 1 UStG")
                       + " (§ 15 Abs. 1 Satz 1 Nr. 4 UStG)", 67),
              tax_only("Vorsteuerbeträge, die nach allgemeinen Durchschnittssätzen berechnet sind "
                       "(§§ 23 und 23a UStG)", 63),
              tax_only("Berichtigung des Vorsteuerabzugs (§ 15a UStG)", 64),
              tax_only("Vorsteuerabzug für innergemeinschaftliche Lieferungen neuer Fahrzeuge außerhalb eines "
                       "Unternehmens (§ 2a UStG) sowie von Kleinunternehmern im Sinne des § 19 Abs. 1 UStG "
                       "(§ 15 Abs. 4a UStG)", 59),
              total("Verbleibender Betrag", 10),
              ("H", "Andere Steuerbeträge"),
              tax_only("In Rechnungen unrichtig oder unberechtigt ausgewiesene Steuerbeträge (§ 14c UStG) sowie "
                       "Steuerbeträge, die nach § 4 Nr. 4a Satz 1 Buchst. a Satz 2, § 6a Abs. 4 Satz 2, "
                       "§ 17 Abs. 1 Satz 6 oder § 25b Abs. 2 UStG geschuldet werden", 69),
              total("Umsatzsteuer-Vorauszahlung / Überschuss", 15),
              tax_only("Anrechnung (Abzug) der festgesetzten Sondervorauszahlung für Dauerfristverlängerung "
                       "(nur auszufüllen in der letzten Voranmeldung des Besteuerungszeitraums, in der Regel "
                       "Dezember)", 39),
              total("Verbleibende Umsatzsteuer-Vorauszahlung / Verbleibender Überschuss (bitte dem Betrag "
                    "ein Minuszeichen voranstellen)", 20, 83),
              ("H", "II. Sonstige Angaben und Unterschrift"),
              flag("Verrechnung des Erstattungsbetrags erwünscht / Erstattungsbetrag ist abgetreten "
                   "(falls ja, bitte eine „1“ eintragen)", 29),
              ("T", "Geben Sie bitte die Verrechnungswünsche auf einem gesonderten Blatt an oder auf dem beim "
                    "Finanzamt erhältlichen Vordruck „Verrechnungsantrag“."),
              flag("Die Einzugsermächtigung wird ausnahmsweise (z. B. wegen Verrechnungswünschen) für diesen "
                   "Voranmeldungszeitraum widerrufen (falls ja, bitte eine „1“ eintragen)", 26),
              ("T", "Ein ggf. verbleibender Restbetrag ist gesondert zu entrichten.")]
    return items


def editions():
    """(file name, edition shown or None for the generic pages, page, items)."""
    out = []
    for edition in (2008, 2009, 2010):
        out.append((f"UST_ZEM_{edition}_1.CRD", edition, 1, page1(edition)))
        out.append((f"UST_ZEM_{edition}_2.CRD", edition, 2, page2(edition)))
    newest = 2010
    out.append(("UST_ZEM1.CRD", None, 1, page1(newest)))
    out.append(("UST_ZEM2.CRD", None, 2, page2(newest)))
    return out


# ---------------------------------------------------------------------------

def title_of(edition):
    return "Umsatzsteuer-Voranmeldung" + (f" {edition}" if edition else "")


def value_box(x, y, w, variable, bold=False, heavy=False):
    els = [box(x, y, w, BOX_H, lw=0.5 if heavy else 0.25)]
    if variable:
        els.append(text(x + 0.8, y + 0.55, w - 2.0, BOX_H - 0.9, variable, 9, bold, align="right", family=MONO))
    return els


def kennzahl(x, y, kz):
    return text(x, y + 0.8, W_KZ, BOX_H - 1.2, str(kz), 7.5, True, align="right")


def tax_number_block(y, big):
    """Fallart, Steuernummer, Unterfallart and Zeitraum in one grey field."""
    h = 8 if big else 6.5
    return [text(0, y, 90, 3, "Fallart · Steuernummer · Unterfallart · Zeitraum", 6),
            box(0, y + 3, 90, h, fill=True, lw=0),
            text(1.5, y + 3.6, 87, h - 1.2, "{UST_STEUERNUMMER}", 11 if big else 9.5, True, family=MONO)]


def header_page1(edition):
    els = []
    right = 118
    # title block on the right
    els += [text(93, 0, WIDTH - 93, 7, title_of(edition), 12.5, True, align="right"),
            text(93, 7.5, WIDTH - 93, 4, "USt 1 A – Vorderseite", 7, italic=True, align="right")]
    els += tax_number_block(0, True)
    # tax office and period
    y = 15
    els += [text(0, y, 60, 3, "Finanzamt", 6),
            box(0, y + 3, 110, 15, lw=0.25),
            text(1.5, y + 3.8, 107, 4.5, "{FIRMA_FINANZAMT}", 9, True),
            text(1.5, y + 8.3, 107, 4, "{FIRMA_F_STRASSE}", 8.5),
            text(1.5, y + 12.3, 107, 4, "{FIRMA_F_PLZ} {FIRMA_F_PORT}", 8.5)]
    els += [text(right, y, WIDTH - right, 3, "Voranmeldungszeitraum", 6),
            box(right, y + 3, WIDTH - right, 15, fill=True, lw=0),
            text(right + 1.5, y + 5.5, WIDTH - right - 3, 6, "{ZEITRAUM}", 11, True, align="center"),
            text(right + 1.5, y + 12.3, WIDTH - right - 3, 4, "{AUSWERTUNG}", 7, italic=True, align="center")]
    # the business and the two yes-boxes
    y = 34.5
    els += [text(0, y, 110, 3, "Unternehmer – ggf. abweichende Firmenbezeichnung – Anschrift – Telefon – E-Mail",
                 6),
            box(0, y + 3, 110, 22.5, lw=0.25),
            text(1.5, y + 3.6, 107, 4.5, "{FIRMA_FIRMA1}", 9.5, True),
            text(1.5, y + 7.9, 107, 4, "{FIRMA_FIRMA2}", 8.5),
            text(1.5, y + 11.7, 107, 4, "{FIRMA_STRASSE}", 8.5),
            text(1.5, y + 15.5, 107, 4, "{FIRMA_PLZ} {FIRMA_ORT}", 8.5),
            text(1.5, y + 19.7, 107, 4, "Telefon {FIRMA_TELEFON}   {FIRMA_E-MAIL}", 7.5)]
    boxes = [("Berichtigte Anmeldung (ja = 1, nein = 0)", 10, "{BERICHTIGT}"),
             ("Belege (Verträge, Rechnungen, Erläuterungen usw.) sind beigefügt bzw. werden gesondert "
              "eingereicht (ja = 1, nein = 0)", 22, "{BELEGE}")]
    by = y + 3
    for caption, kz, variable in boxes:
        els += [text(right, by, WIDTH - right - 19, 11, caption, 6.5, wrap=True),
                text(WIDTH - 18, by + 1.2, 6, 4, str(kz), 7.5, True, align="right"),
                box(WIDTH - 11, by + 0.5, 11, BOX_H, lw=0.4),
                text(WIDTH - 10.5, by + 1, 10, BOX_H - 0.9, variable, 9, True, align="center", family=MONO)]
        by += 12.5
    return {"height": 62, "elements": els}


def header_page2(edition):
    right = 118
    els = tax_number_block(0, False)
    els += [text(93, 0, WIDTH - 93, 6, title_of(edition), 10.5, True, align="right"),
            text(93, 6, WIDTH - 93, 4, "USt 1 A – Rückseite", 7, italic=True, align="right"),
            text(0, 11.5, 110, 4.5, "{FIRMA_FIRMA1}", 8.5, True),
            text(right, 11.5, WIDTH - right, 4.5, "{ZEITRAUM}", 8.5, True, align="right"),
            line(0, 16.5, WIDTH, 0, 0.3)]
    return {"height": 18, "elements": els}


def footer(edition, page):
    issue = f"Ausgabe {edition}" if edition else "Ausgabe 2010, für Zeiträume ohne eigene Ausgabe"
    return {"height": FOOTER_H, "elements": [
        line(0, 1.5, WIDTH, 0, 0.3),
        text(0, 2.5, 130, 4, f"USt 1 A – {issue} · " + "{FIRMA_FIRMA1}", 6),
        text(WIDTH - 50, 2.5, 50, 4, f"Seite {page} von 2", 6, align="right")]}


def lines_of(caption, chars):
    return max(1, math.ceil(len(caption) / chars))


def column_heads(y):
    return [text(X_BASE - 30, y, W_BASE + 30, 3.3, "Bemessungsgrundlage ohne Umsatzsteuer", 5.8, align="right"),
            text(X_BASE, y + 3.2, W_BASE, 3, "volle EUR", 6, True, align="right"),
            text(X_TAX, y, W_TAX, 3.3, "Steuer", 5.8, align="right"),
            text(X_TAX, y + 3.2, W_TAX, 3, "EUR     Ct", 6, True, align="right"),
            text(X_KZ1 - 2, y + 3.2, W_KZ + 2, 3, "Kz", 6, True, align="right"),
            text(X_KZ2 - 2, y + 3.2, W_KZ + 2, 3, "Kz", 6, True, align="right")]


def detail(items, height):
    els = column_heads(0)
    y = 7.5
    for item in items:
        if isinstance(item, tuple):
            kind, caption = item
            if kind == "H":
                els += [box(0, y, WIDTH, 5.2, fill=True, lw=0),
                        text(1.5, y + 0.6, WIDTH - 3, 4.2, caption, 8.5, True)]
                y += 6.0
            elif kind == "S":
                els.append(text(X_CAP, y, WIDTH, 4, caption, 7.5, True))
                y += 4.1
            else:
                n = lines_of(caption, 120)
                els.append(text(X_CAP + 1, y, WIDTH - 1, n * ROW + 0.5, caption, 7, italic=True, wrap=True))
                y += n * ROW + 0.9
            continue
        ln = item
        # a line without a base lets its caption run over the base column
        wide = ln.base is None
        width = (X_KZ2 - 1 if wide else W_CAP) - 1
        n = lines_of(ln.caption, int(CHARS_PER_MM * width))
        h = max(n * ROW + 1.4, BOX_H + 0.8)
        by = y + h - BOX_H - 0.5          # the boxes stand on the caption's last line
        els.append(text(X_CAP + 1, y + 0.8, width, n * ROW + 0.4, ln.caption, 7.5, bold=ln.total, wrap=True))
        if ln.base is not None:
            if ln.kz:
                els.append(kennzahl(X_KZ1, by, ln.kz))
            els += value_box(X_BASE, by, W_BASE, ln.base)
        if ln.tax is not None:
            if ln.tax_kz:
                els.append(kennzahl(X_KZ2, by, ln.tax_kz))
            if ln.flag:
                els += value_box(WIDTH - 11, by, 11, "")
            else:
                els += value_box(X_TAX, by, W_TAX, ln.tax, bold=ln.total, heavy=ln.total)
        if ln.total:
            els.append(line(0, y + h + 0.2, X_TAX - 1, 0, 0.3))
        else:
            els.append(line(0, y + h + 0.2, X_KZ2 - 1 if wide else X_KZ1, 0, 0.1))
        y += h + 0.5
    assert y <= height, f"form page too long: {y:.1f} mm of {height} mm"
    return els, y


def signature(y, height):
    """The foot of the back: who helped, date and signature, the office's note."""
    h = height - y - 1
    assert h >= 18, f"no room for the signature: {h:.1f} mm"
    half = (WIDTH - 4) / 2
    return [box(0, y, half, h, lw=0.25),
            text(1.5, y + 0.8, half - 3, 8, "Bei der Anfertigung dieser Steueranmeldung hat mitgewirkt: "
                 "(Name, Anschrift, Telefon)", 6.5, wrap=True),
            box(half + 4, y, half, h, lw=0.25),
            text(half + 5.5, y + 0.8, half - 3, 4, "Datum, Unterschrift", 6.5),
            line(half + 8, y + h - 8, half - 8, 0, 0.2),
            text(half + 5.5, y + h - 6.8, half - 3, 6.5, "Hinweis nach den Vorschriften der Datenschutzgesetze: "
                 "Die mit der Steueranmeldung angeforderten Daten werden auf Grund der §§ 149, 150 AO und der "
                 "§§ 18, 18b UStG erhoben.", 5, italic=True, wrap=True)]


def project(name, edition, page, items):
    header = header_page1(edition) if page == 1 else header_page2(edition)
    height = HEIGHT - header["height"] - FOOTER_H
    els, used = detail(items, height)
    if page == 2:
        els += signature(used + 1.5, height)
    return {"format": 1, "kind": "card", "title": f"{title_of(edition)} – Seite {page}",
            "page": {"width": 210, "height": 297, "orientation": "portrait",
                     "margins": {"left": LEFT, "top": TOP, "right": RIGHT, "bottom": BOTTOM}},
            "bands": {"pageHeader": header,
                      "detail": {"height": height, "elements": els},
                      "pageFooter": footer(edition, page)}}, used, height


# ---------------------------------------------------------------------------
# The text version "UStvor.TXT" for the window's text page and `ustva --text`:
# fixed pitch, every value right-aligned in the ten characters the data side
# gives it ("{UST.81N}" becomes "       100"). A line is (Kennzahl, caption
# lines, base, tax Kennzahl, tax); the values stand on the caption's last line.

CAPTION = 44
TEXT_LINES = [
    ("Steuerfreie Umsätze mit Vorsteuerabzug", None),
    (41, ["Innergem. Lieferungen an Abn. mit USt-IdNr."], "{UST.41N}", None, None),
    (44, ["neue Fahrzeuge an Abnehmer ohne USt-IdNr."], "{UST.44N}", None, None),
    (49, ["neue Fahrzeuge außerhalb eines Unternehmens"], "{UST.49N}", None, None),
    (43, ["Weitere steuerfreie Umsätze mit Vorsteuer-", "abzug (z. B. Ausfuhrlieferungen)"], "{UST.43N}",
     None, None),
    ("Steuerfreie Umsätze ohne Vorsteuerabzug", None),
    (48, ["Umsätze nach § 4 Nr. 8 bis 28 UStG"], "{UST.48N}", None, None),
    ("Steuerpflichtige Umsätze", None),
    (81, ["zum Steuersatz von 19 %"], "{UST.81N}", None, "{UST.81S}"),
    (86, ["zum Steuersatz von 7 %"], "{UST.86N}", None, "{UST.86S}"),
    (35, ["zu anderen Steuersätzen"], "{UST.35N}", 36, "{UST.36S}"),
    ("Land- und forstwirtschaftliche Betriebe (§ 24 UStG)", None),
    (77, ["Lieferungen an Abnehmer mit USt-IdNr."], "{UST.77N}", None, None),
    (76, ["Umsätze mit Steuer nach § 24 UStG"], "{UST.76N}", 80, "{UST.80S}"),
    ("Innergemeinschaftliche Erwerbe", None),
    (91, ["steuerfreie Erwerbe nach § 4b UStG"], "{UST.91N}", None, None),
    (89, ["steuerpflichtig zum Steuersatz von 19 %"], "{UST.89N}", None, "{UST.89S}"),
    (93, ["steuerpflichtig zum Steuersatz von 7 %"], "{UST.93N}", None, "{UST.93S}"),
    (95, ["zu anderen Steuersätzen"], "{UST.95N}", 98, "{UST.98S}"),
    (94, ["neue Fahrzeuge von Lieferern ohne USt-IdNr."], "{UST.94N}", 96, "{UST.96S}"),
    ("Ergänzende Angaben zu Umsätzen", None),
    (42, ["Dreiecksgeschäfte, erster Abnehmer"], "{UST.42N}", None, None),
    (60, ["Umsätze, für die der Leistungsempfänger die", "Steuer nach § 13b UStG schuldet"], "{UST.60N}", None,
     None),
    (45, ["nicht steuerbare Umsätze (Leistungsort nicht", "im Inland)"], "{UST.45N}", None, None),
    ("=", "Übertrag", "{STEUER_SUMME01}"),
    ("Leistungsempfänger als Steuerschuldner (§ 13b UStG)", None),
    (52, ["Leistungen eines im Ausland ansässigen", "Unternehmers"], "{UST.52N}", 53, "{UST.53S}"),
    (73, ["sicherungsübereignete Gegenstände, Umsätze,", "die unter das GrEStG fallen"], "{UST.73N}", 74,
     "{UST.74S}"),
    (84, ["Bauleistungen eines im Inland ansässigen", "Unternehmers"], "{UST.84N}", 85, "{UST.85S}"),
    (None, ["Steuer infolge Wechsels der Besteuerungs-", "form, Nachsteuer wegen Steuersatzänderung"], None, 65,
     "{UST.65S}"),
    ("=", "Umsatzsteuer", "{STEUER_SUMME05}"),
    ("Abziehbare Vorsteuerbeträge", None),
    (None, ["Vorsteuer aus Rechnungen anderer Unternehmer"], None, 66, "{UST.66S}"),
    (None, ["Vorsteuer aus innergem. Erwerben"], None, 61, "{UST.61S}"),
    (None, ["entrichtete Einfuhrumsatzsteuer"], None, 62, "{UST.62S}"),
    (None, ["Vorsteuer aus Leistungen im Sinne des § 13b"], None, 67, "{UST.67S}"),
    (None, ["Vorsteuer nach Durchschnittssätzen"], None, 63, "{UST.63S}"),
    (None, ["Berichtigung Vorsteuerabzug (§ 15a UStG)"], None, 64, "{UST.64S}"),
    (None, ["Vorsteuerabzug für neue Fahrzeuge (§ 15 Abs.", "4a UStG)"], None, 59, "{UST.59S}"),
    ("=", "Verbleibender Betrag", "{STEUER_SUMME10}"),
    ("Andere Steuerbeträge", None),
    (None, ["unrichtig oder unberechtigt ausgewiesene", "Steuer (§ 14c UStG) u. a."], None, 69, "{UST.69S}"),
    ("=", "Umsatzsteuer-Vorauszahlung / Überschuss", "{STEUER_SUMME15}"),
    (None, ["Anrechnung der festgesetzten Sonder-", "vorauszahlung"], None, 39, "{UST.39S}"),
]


def ustvor():
    width = 4 + CAPTION + 1 + 10 + 3 + 3 + 10
    rule = "=" * width
    out = ["{FIRMA.Firma1}",
           "{FIRMA.Strasse}, {FIRMA.Plz} {FIRMA.Ort}",
           "Finanzamt: {FIRMA.Finanzamt}",
           "",
           rule,
           "  Umsatzsteuer-Voranmeldung",
           "  Zeitraum:              {ZEITRAUM}",
           "  Steuernummer:          {FIRMA.Steuernummer}",
           "  Berichtigte Anmeldung: {BERICHTIGT}   (1 = ja)",
           "  Belege beigefügt:      {BELEGE}   (1 = ja)",
           "  {AUSWERTUNG}",
           rule,
           "",
           " " * (4 + CAPTION) + "Bemessungs-".rjust(11),
           " " * (4 + CAPTION + 1) + "grundlage".rjust(10) + " " * 6 + "Steuer".rjust(10),
           "Kz  " + "Bezeichnung".ljust(CAPTION + 1) + "volle EUR".rjust(10) + "   Kz " + "EUR, Ct".rjust(10),
           "-" * width]
    for item in TEXT_LINES:
        if item[1] is None:
            out += ["", item[0]]
            continue
        if item[0] == "=":
            out += [" " * (width - 10) + "-" * 10,
                    ("    " + item[1]).ljust(width - 10) + item[2]]
            continue
        kz, captions, base_value, tax_kz, tax_value = item
        for caption in captions[:-1]:
            out.append("    " + caption)
        assert all(len(c) <= CAPTION for c in captions), captions
        row = (f"{kz:>2}  " if kz else "    ") + captions[-1].ljust(CAPTION) + " "
        # a placeholder becomes ten characters, whatever its own length
        row += base_value if base_value else " " * 10
        if tax_value:
            row += "   " + (f"{tax_kz:>2} " if tax_kz else "   ") + tax_value
        out.append(row.rstrip())
    out += [rule,
            "83  Verbleibende Umsatzsteuer-Vorauszahlung (+)".ljust(width - 10),
            "    bzw. verbleibender Überschuss (-)".ljust(width - 10) + "{STEUER_SUMME20}",
            rule]
    return "\n".join(row.rstrip() for row in out) + "\n"


def main():
    with open(os.path.join(OUT, "UStvor.TXT"), "w", encoding="utf-8") as f:
        f.write(ustvor())
    for name, edition, page, items in editions():
        proj, used, height = project(name, edition, page, items)
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            json.dump(proj, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print(f"{name}: {used:.1f} of {height} mm")


if __name__ == "__main__":
    main()
