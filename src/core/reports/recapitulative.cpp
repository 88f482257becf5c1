#include "recapitulative.h"

#include "posting/postingtable.h"
#include "reportdata/printkinds.h"
#include "store/database.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>

namespace kx {

namespace {

void setError(QString* error, const QString& text)
{
    // A null error pointer is allowed; the text is then dropped.
    if (error)
        *error = text;
}

// The postings with their partners' ids and lines (print kind 8), narrowed to
// the period before the join is filtered on the lines. A line stored as text
// still compares as the number it is; an account without one never matches.
SqlFragment recapFrom(const std::optional<DateRange>& period)
{
    // The base statement comes from print kind 8's registered statement.
    const auto kind = printKind(printkind::RecapitulativePosting);
    QString inner = kind ? kind->statement : QString();
    QVariantList binds;
    if (period) {
        // Dates may carry a time, so the last day counts to its end.
        inner += QStringLiteral(" WHERE b.Datum >= ? AND b.Datum < ?");
        // The upper bound is exclusive and lies one day after the last day. A period ending on the
        // last of a month binds the first of the next month.
        binds = {period->first.toString(Qt::ISODate), period->last.addDays(1).toString(Qt::ISODate)};
    }
    return {QStringLiteral(" FROM (") + inner
                + QStringLiteral(") z WHERE (CAST(z.SUSTPOS AS INTEGER) IN (41,42)"
                                 " OR CAST(z.HUSTPOS AS INTEGER) IN (41,42))"
                                 " ORDER BY z.EG_ID,"
                                 " CASE WHEN CAST(z.SUSTPOS AS INTEGER) IN (41,42) THEN CAST(z.SUSTPOS AS INTEGER)"
                                 " ELSE CAST(z.HUSTPOS AS INTEGER) END,"
                                 " z.BuchNr"),
            binds};
}

std::optional<int> positionOf(const QVariant& v)
{
    // Invalid, null or blank values give no position.
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = v.toInt(&ok);
    // Text that is not a whole number also gives no position.
    return ok ? std::optional(n) : std::nullopt;
}

QString firstOf(const NameList& names, std::initializer_list<const char*> keys)
{
    // Keys are tried in the given order, and the first present one wins; with none present the
    // result is empty.
    for (const char* key : keys)
        if (names.contains(QLatin1String(key)))
            return names.value(QLatin1String(key));
    return {};
}

QString element(const QString& id, const QString& text)
{
    return QStringLiteral("<element id=\"") + id + QStringLiteral("\">") + text + QStringLiteral("</element>");
}

} // namespace

int RecapRow::line() const
{
    // A debit position of 41 or 42 wins; otherwise the credit position is used, or 0 when there is
    // none. Example: debit 5 with credit 42 gives 42.
    if (sollPos && (*sollPos == 41 || *sollPos == 42))
        return *sollPos;
    return habenPos.value_or(0);
}

QString RecapRow::countryCode() const
{
    // Spaces are removed before splitting. Example: "AT 12 34" gives "AT".
    return QString(egId).remove(QLatin1Char(' ')).left(2);
}

QString RecapRow::idNumber() const
{
    // The same id without spaces, after its first two characters. Example: "AT 12 34" gives
    // "1234".
    return QString(egId).remove(QLatin1Char(' ')).mid(2);
}

SqlFragment recapPrintStatement(const std::optional<DateRange>& period)
{
    const SqlFragment from = recapFrom(period);
    return {QStringLiteral("SELECT z.*") + from.sql, from.binds};
}

SqlFragment recapListStatement(const std::optional<DateRange>& period)
{
    QStringList columns;
    // Each posting column is trimmed and prefixed `z.`. The three extra columns are appended after
    // them in a fixed order that `readRecapitulative` reads by position.
    for (const QString& c : postingtable::kColumns.split(QLatin1Char(',')))
        columns.append(QStringLiteral("z.") + c.trimmed());
    columns << QStringLiteral("z.EG_ID") << QStringLiteral("z.SUSTPOS") << QStringLiteral("z.HUSTPOS");
    const SqlFragment from = recapFrom(period);
    return {QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + from.sql, from.binds};
}

std::optional<QList<RecapRow>> readRecapitulative(Database& year, const std::optional<DateRange>& period,
                                                  QString* error)
{
    const SqlFragment statement = recapListStatement(period);
    // The index right after the posting columns. Example: three posting columns "a,b,c" place
    // `EG_ID` at 3, `SUSTPOS` at 4 and `HUSTPOS` at 5.
    const int first = int(postingtable::kColumns.count(QLatin1Char(','))) + 1;
    QList<RecapRow> rows;
    const bool ok = year.forEachRow(statement.sql, statement.binds, [&](const QSqlQuery& q) {
        RecapRow row;
        row.posting = postingtable::fromRow(q);
        row.egId = q.value(first).toString().trimmed();
        row.sollPos = positionOf(q.value(first + 1));
        row.habenPos = positionOf(q.value(first + 2));
        rows.append(row);
    });
    // A failed query discards the rows read so far.
    if (!ok) {
        setError(error, year.lastError());
        return std::nullopt;
    }
    return rows;
}

RecapCompany recapCompanyOf(const NameList& m, int year)
{
    RecapCompany c;
    // Both spellings of the name are accepted, the spaced one first.
    c.egIdentnummer = firstOf(m, {"EG Identnummer", "EG_Identnummer"});
    c.firma1 = m.value(QStringLiteral("Firma1"));
    c.vorname = m.value(QStringLiteral("Vorname"));
    c.name = m.value(QStringLiteral("Name"));
    c.strasse = m.value(QStringLiteral("Strasse"));
    c.plz = m.value(QStringLiteral("Plz"));
    c.ort = m.value(QStringLiteral("Ort"));
    c.telefon = m.value(QStringLiteral("Telefon"));
    c.email = firstOf(m, {"E-Mail", "E_Mail"});
    c.year = year;
    return c;
}

QString recapEscaped(const QString& text)
{
    QString out;
    // Reserving the input size avoids most regrowth; each entity makes the output longer anyway.
    out.reserve(text.size());
    for (const QChar ch : text) {
        // XML special characters and the German umlauts and `ß` become named entities; every other
        // character is copied as it is.
        switch (ch.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&apos;"); break;
        case u'Ä': out += QStringLiteral("&Auml;"); break;
        case u'ä': out += QStringLiteral("&auml;"); break;
        case u'Ö': out += QStringLiteral("&Ouml;"); break;
        case u'ö': out += QStringLiteral("&ouml;"); break;
        case u'Ü': out += QStringLiteral("&Uuml;"); break;
        case u'ü': out += QStringLiteral("&uuml;"); break;
        case u'ß': out += QStringLiteral("&szlig;"); break;
        default: out += ch;
        }
    }
    return out;
}

std::optional<int> recapQuarterOf(const QString& periodText)
{
    // "III" before "II.", "IV" before "I.": the longer prefixes first.
    if (periodText.startsWith(QLatin1String("III")))
        return 3;
    if (periodText.startsWith(QLatin1String("IV")))
        return 4;
    if (periodText.startsWith(QLatin1String("II.")))
        return 2;
    if (periodText.startsWith(QLatin1String("I.")))
        return 1;
    return std::nullopt;
}

QString recapWholeUnits(Amount amount)
{
    // The integer conversion leaves no decimals in the text.
    return QString::number(qint64(amount.cut(0).toDouble()));
}

QString recapXml(const RecapCompany& company, const QString& periodText, bool corrected,
                 const QList<RecapRow>& rows)
{
    const auto field = [](const QString& text) { return recapEscaped(text.trimmed()); };
    QString name = company.firma1.trimmed();
    // Without a company name, the first name and surname joined by a space are used.
    if (name.isEmpty())
        name = company.vorname.trimmed() + QLatin1Char(' ') + company.name.trimmed();

    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<xml-data xmlns=\"http://www.lucom.com/ffw/xml-data-1.0.xsd\">")
          << QStringLiteral("<form>catalog://Unternehmen/ust/ZM_Formular_online</form>")
          << QStringLiteral("<instance>") << QStringLiteral("<datarow>")
          << element(QStringLiteral("ID_USER"), QStringLiteral(".anonymous"))
          << element(QStringLiteral("knri2"), field(company.egIdentnummer.trimmed().mid(2)))
          << element(QStringLiteral("jahr"), QString::number(company.year))
          << element(QStringLiteral("berichtigung"), corrected ? QStringLiteral("true") : QStringLiteral("false"))
          << element(QStringLiteral("Uname"), recapEscaped(name))
          << element(QStringLiteral("Ustrasse"), field(company.strasse))
          << element(QStringLiteral("Uhausnr"), QString())
          << element(QStringLiteral("Uplz"), field(company.plz))
          << element(QStringLiteral("Uort"), field(company.ort))
          << element(QStringLiteral("knri1"), QStringLiteral("DE"))
          << element(QStringLiteral("Uart"), QString())
          << element(QStringLiteral("Utelefon"), field(company.telefon))
          << element(QStringLiteral("Uemail"), field(company.email))
          << element(QStringLiteral("quartal"), field(periodText));
    if (const auto q = recapQuarterOf(periodText))
        lines << element(QStringLiteral("quart"), QString::number(*q));
    lines << QStringLiteral("</datarow>") << QStringLiteral("<dataset id=\"tbl_ZM_tabelle\">");
    // Each row becomes its own data row, unlike the CSV, which sums rows.
    for (const RecapRow& row : rows) {
        lines << QStringLiteral("<datarow>")
              << element(QStringLiteral("knre1"), recapEscaped(row.countryCode()))
              << element(QStringLiteral("knre2"), recapEscaped(row.idNumber()))
              << element(QStringLiteral("dreieck"), row.triangular() ? QStringLiteral("true") : QStringLiteral("false"))
              << element(QStringLiteral("betrag"), recapWholeUnits(row.posting.netto))
              << QStringLiteral("</datarow>");
    }
    lines << QStringLiteral("</dataset>") << QStringLiteral("</instance>") << QStringLiteral("</xml-data>");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString recapCsv(const QList<RecapRow>& rows)
{
    QStringList lines{QStringLiteral("Laenderkennzeichen,USt-IdNr.,Betrag(EUR),Dreiecksgeschaeft")};
    // Only consecutive rows are grouped, so correct sums rely on the query's order by id and then
    // line.
    for (qsizetype i = 0; i < rows.size();) {
        const RecapRow& first = rows.at(i);
        Amount sum;
        qsizetype j = i;
        for (; j < rows.size() && rows.at(j).egId.trimmed() == first.egId.trimmed()
               && rows.at(j).line() == first.line();
             ++j)
            sum += rows.at(j).posting.netto;
        // The group's first row decides the country, the number and the D/L flag.
        lines << QStringList{first.countryCode(), first.idNumber(), recapWholeUnits(sum),
                             first.triangular() ? QStringLiteral("D") : QStringLiteral("L")}
                     .join(QLatin1Char(','));
        i = j;
    }
    // Lines are joined with CRLF, and the last line is ended too.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool saveRecapFile(const QString& path, const QString& text, QString* error)
{
    // `QSaveFile` writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        setError(error, QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

QString recapSavedMessage(const QString& fileName)
{
    return QStringLiteral("Die Datei ") + fileName
           + QStringLiteral("\nwirde erzeugt und muss nun in das Onlineformular eingelesen werden!");
}

std::optional<PrintJob> buildRecapPrintJob(const ReportContext& context, const std::optional<DateRange>& period,
                                           const QList<RecapRow>& rows, QString* error)
{
    // With no rows there is nothing to print: the result is empty and the error text is set to
    // empty.
    if (rows.isEmpty()) {
        setError(error, QString());
        return std::nullopt;
    }
    // The print reads its records again through its own statement for the period; the given rows
    // only decide whether a job is built.
    const SqlFragment statement = recapPrintStatement(period);
    ListJobRequest request;
    request.kind = printkind::RecapitulativePosting;
    request.projectFile = kRecapProject;
    request.dataset = ReportDataset{context.yearDirectory, statement.sql, statement.binds};
    return buildListJob(context, request, error);
}

} // namespace kx
