/*
 * Converts between a MANDANT record and the company wizard's form, and holds the lists and small
 * rules the wizard pages use. companyFormFromRecord fills a CompanyForm, fiscalYearStart turns the
 * chosen month and year into Jahr_Start, and companyRecordValues writes the form back; euro,
 * payables and receivables are neither read nor written here.
 */
#include "companyform.h"

#include "common/clock.h"
#include "passwordhash.h"

#include <QSqlRecord>
#include <algorithm>

namespace kx {

int wizardStartPage(WizardMode mode)
{
    switch (mode) {
    // Page 2 is the third page, the one with the collective accounts; the tax office is on the
    // second.
    case WizardMode::CollectiveAccounts:
        return 2;
    case WizardMode::TaxOffice:
        return 1;
    default:
        return 0;
    }
}

const QStringList& federalStates()
{
    // The position of each state is what gets stored, so the entries must keep their order.
    static const QStringList states = {
        QStringLiteral("Baden Württemberg"), QStringLiteral("Bayern"),
        QStringLiteral("Berlin"),            QStringLiteral("Brandenburg"),
        QStringLiteral("Bremen"),            QStringLiteral("Hamburg"),
        QStringLiteral("Hessen"),            QStringLiteral("Mecklenburg-Vorpommern"),
        QStringLiteral("Niedersachsen"),     QStringLiteral("Nordrhein-Westfalen"),
        QStringLiteral("Rheinland-Pfalz"),   QStringLiteral("Saarland"),
        QStringLiteral("Sachsen"),           QStringLiteral("Sachsen-Anhalt"),
        QStringLiteral("Schleswig-Hollstein"), QStringLiteral("Thüringen"),
        QStringLiteral("Österreich"),        QStringLiteral("Schweiz"),
        QStringLiteral("sonstiges"),
    };
    return states;
}

const QStringList& monthNames()
{
    static const QStringList months = {
        QStringLiteral("Januar"),    QStringLiteral("Februar"), QStringLiteral("März"),
        QStringLiteral("April"),     QStringLiteral("Mai"),     QStringLiteral("Juni"),
        QStringLiteral("Juli"),      QStringLiteral("August"),  QStringLiteral("September"),
        QStringLiteral("Oktober"),   QStringLiteral("November"), QStringLiteral("Dezember"),
    };
    return months;
}

const QStringList& companyTextFields()
{
    static const QStringList fields = {
        // page 1: the company and its address
        QStringLiteral("MandantenNr"), QStringLiteral("Firma1"), QStringLiteral("Firma2"),
        QStringLiteral("Firma3"), QStringLiteral("Name"), QStringLiteral("Vorname"),
        QStringLiteral("Strasse"), QStringLiteral("Plz"), QStringLiteral("Ort"),
        QStringLiteral("Telefon"), QStringLiteral("Telefax"), QStringLiteral("E-Mail"),
        QStringLiteral("Internet"),
        // page 2: tax number, tax office, bank
        QStringLiteral("Steuernummer"), QStringLiteral("Finanzamt"), QStringLiteral("F_Strasse"),
        QStringLiteral("F_Plz"), QStringLiteral("F_POrt"), QStringLiteral("F_Finanznr"),
        QStringLiteral("Bank"), QStringLiteral("Bankleitzahl"), QStringLiteral("Kontonummer"),
        QStringLiteral("BIC"), QStringLiteral("IBAN"),
        // page 3
        QStringLiteral("EG Identnummer"),
    };
    return fields;
}

CompanyForm companyFormFromRecord(const QSqlRecord& m, std::optional<int> firstFiscalYear, int currentYear)
{
    CompanyForm f;
    for (const QString& field : companyTextFields())
        f.text.insert(field, m.value(field).toString());
    // Out-of-range values are clamped, not reset: a stored 5 shows as 2, and a -1 shows as 0.
    f.ustArt = std::clamp(m.value(QStringLiteral("UST_Art")).toInt(), 0, 2);
    f.abArt = std::clamp(m.value(QStringLiteral("AB_Art")).toInt(), 0, 1);
    f.chart = m.value(QStringLiteral("Kontenrahmen")).toString().trimmed();
    f.passUser = m.value(QStringLiteral("PASSUSER")).toString();
    f.passPruefer = m.value(QStringLiteral("PASSPRUEFER")).toString();

    const QDate start = QDate::fromString(m.value(QStringLiteral("Jahr_Start")).toString(), Qt::ISODate);
    if (start.isValid()) {
        f.startYear = start.year();
        f.startMonth = start.month();
        // Only a start in January counts as a calendar year; otherwise startMonth carries the
        // month.
        f.calendarYear = start.month() == 1;
    } else {
        // Without a readable Jahr_Start, startMonth and calendarYear keep their defaults of 1 and
        // true.
        f.startYear = firstFiscalYear.value_or(currentYear);
    }
    return f;
}

std::optional<QDate> fiscalYearStart(bool calendarYear, int month, const QString& yearText, const Clock& clock)
{
    const int m = calendarYear ? 1 : month;
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    // A month outside 1..12 or an unreadable year gives an invalid date and the same fallback to 1
    // January of today's year.
    QDate start = ok ? QDate(year, m, 1) : QDate();
    if (!start.isValid())
        start = QDate(clock.today().year(), 1, 1);
    // This is only reached when the clock's date itself is invalid.
    if (!start.isValid())
        return std::nullopt;
    return start;
}

QMap<QString, QVariant> companyRecordValues(const CompanyForm& form, const QDate& jahrStart)
{
    QMap<QString, QVariant> v;
    for (const QString& field : companyTextFields())
        v.insert(field, form.text.value(field));
    v.insert(QStringLiteral("UST_Art"), form.ustArt);
    v.insert(QStringLiteral("AB_Art"), form.abArt);
    v.insert(QStringLiteral("Kontenrahmen"), form.chart);
    v.insert(QStringLiteral("Jahr_Start"), jahrStart.toString(Qt::ISODate));
    v.insert(QStringLiteral("PASSUSER"), form.passUser);
    v.insert(QStringLiteral("PASSPRUEFER"), form.passPruefer);
    return v;
}

QList<int> wizardYears(int shownYear, int currentYear)
{
    // For example, shownYear 0 and currentYear 2025 give 1995..2025, and a shownYear of 1990
    // starts the list at 1990; years of 0 or below are ignored.
    int first = 1995, last = 2010;
    for (int y : {shownYear, currentYear}) {
        if (y > 0) {
            first = std::min(first, y);
            last = std::max(last, y);
        }
    }
    QList<int> years;
    for (int y = first; y <= last; ++y)
        years.append(y);
    return years;
}

QString passwordAfterEdit(const QString& stored, bool edited, const QString& typed)
{
    if (!edited)
        return stored;
    // Typed text is hashed; an edited field left empty clears the stored password.
    return typed.isEmpty() ? QString() : hashPassword(typed);
}

int accountOfEntry(const QString& entry)
{
    // "1600 Bank" gives 1600; "0 = keine Zuordnung" and any entry without a leading number give 0.
    return entry.section(QLatin1Char(' '), 0, 0).toInt();
}

int entryIndexForAccount(const QStringList& entries, int account)
{
    // Account 0 skips the search, so the "0 = keine Zuordnung" entry is never chosen by matching.
    if (account != 0) {
        for (int i = 0; i < entries.size(); ++i) {
            if (accountOfEntry(entries.at(i)) == account)
                return i;
        }
    }
    // The fallback is index 1, the first account entry, when the list has two or more entries; it
    // is 0 for a single entry and -1 for an empty list.
    return entries.size() > 1 ? 1 : (entries.isEmpty() ? -1 : 0);
}

} // namespace kx
