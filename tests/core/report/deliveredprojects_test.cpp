// The report projects delivered in share/kontorix/reports: each one reads,
// refers only to names its print kind supplies, prints with sample data and
// turns a long list into several pages that all carry their headers.
#include "report/reportjob.h"
#include "report/reportproject.h"
#include "reportdata/bwaresults.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportvalues.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::shareDir;
using test::sourcePath;

QString reportsDir()
{
    return shareDir() + QStringLiteral("/reports");
}

QStringList deliveredProjects()
{
    return QDir(reportsDir()).entryList({QStringLiteral("*.LST"), QStringLiteral("*.lst"), QStringLiteral("*.CRD"),
                                         QStringLiteral("*.crd")},
                                        QDir::Files, QDir::Name);
}

// Field name -> type of a table layout ("field Name type", names with blanks quoted).
QList<QPair<QString, QString>> schemaFields(const QString& relative)
{
    QList<QPair<QString, QString>> fields;
    QFile f(sourcePath(relative));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fields;
    static const QRegularExpression re(QStringLiteral("^\\s*field\\s+(\"[^\"]+\"|\\S+)\\s+(\\S+)"));
    QTextStream in(&f);
    while (!in.atEnd()) {
        const auto m = re.match(in.readLine());
        if (m.hasMatch()) {
            QString name = m.captured(1);
            name.remove(QLatin1Char('"'));
            fields.append({name, m.captured(2)});
        }
    }
    return fields;
}

// A sample record of a table: every field under its prefix, amounts also in
// their German form (prefix + "W_" + field) as the data side hands them over.
QHash<QString, QString> sampleRecord(const QString& schema, const QString& prefix, int n)
{
    QHash<QString, QString> out;
    for (const auto& [name, type] : schemaFields(schema)) {
        const QString key = (prefix + name).toUpper();
        if (type == QLatin1String("real")) {
            const QString plain = QStringLiteral("%1.%2").arg(100 * n + 19).arg(n % 100, 2, 10, QLatin1Char('0'));
            out.insert(key, plain);
            out.insert((prefix + QStringLiteral("W_") + name).toUpper(), QString(plain).replace(QLatin1Char('.'), QLatin1Char(',')));
        } else if (type == QLatin1String("date")) {
            out.insert(key, QStringLiteral("2024-03-%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')));
        } else if (type.startsWith(QLatin1String("integer")) || type == QLatin1String("autoinc")) {
            out.insert(key, QString::number(10000 + n));
        } else {
            out.insert(key, QStringLiteral("%1 %2").arg(name).arg(n));
        }
    }
    return out;
}

// The print-kind entry of a delivered project; the yearly editions of the
// cash-basis form ("EAR02_2009.crd") are pages of print kind 21 like the
// generic "EAR02.CRD".
std::optional<PrintProject> deliveredEntry(const QString& file)
{
    static const QRegularExpression edition(QStringLiteral("^(EAR0\\d)_\\d{4}\\.CRD$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The VAT pre-return's pages carry the year of their edition.
    static const QRegularExpression vatEdition(QStringLiteral("^UST_ZEM_(\\d{4})_[12]\\.CRD$"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (const auto vat = vatEdition.match(file); vat.hasMatch())
        return printProject(file, vat.captured(1).toInt());
    const auto m = edition.match(file);
    return printProject(m.hasMatch() ? m.captured(1) + QStringLiteral(".CRD") : file, 2024);
}

// The form lines of the cash-basis sample: Kennzahl -> plain value. Every
// other supplied line is empty, which the data side hands over as a
// carriage return.
struct FormLine {
    int kennzahl;
    QString plain;  // as the data side hands it over
    QString german; // as the form shows it
};

const QList<FormLine>& cashBasisSample()
{
    static const QList<FormLine> lines{
        {112, QStringLiteral("84250.00"), QStringLiteral("84.250,00")},
        {103, QStringLiteral("1320.40"), QStringLiteral("1.320,40")},
        {140, QStringLiteral("15997.50"), QStringLiteral("15.997,50")},
        {141, QStringLiteral("412.00"), QStringLiteral("412,00")},
        {102, QStringLiteral("5000.00"), QStringLiteral("5.000,00")},
        {106, QStringLiteral("2880.00"), QStringLiteral("2.880,00")},
        {108, QStringLiteral("150.00"), QStringLiteral("150,00")},
        {100, QStringLiteral("21430.15"), QStringLiteral("21.430,15")},
        {110, QStringLiteral("3200.00"), QStringLiteral("3.200,00")},
        {120, QStringLiteral("18450.00"), QStringLiteral("18.450,00")},
        {130, QStringLiteral("2612.00"), QStringLiteral("2.612,00")},
        {131, QStringLiteral("310.00"), QStringLiteral("310,00")},
        {132, QStringLiteral("398.00"), QStringLiteral("398,00")},
        {134, QStringLiteral("1800.00"), QStringLiteral("1.800,00")},
        {136, QStringLiteral("2400.00"), QStringLiteral("2.400,00")},
        {137, QStringLiteral("177.60"), QStringLiteral("177,60")},
        {150, QStringLiteral("7200.00"), QStringLiteral("7.200,00")},
        {151, QStringLiteral("1184.32"), QStringLiteral("1.184,32")},
        {145, QStringLiteral("1021.80"), QStringLiteral("1.021,80")},
        {146, QStringLiteral("2316.44"), QStringLiteral("2.316,44")},
        {164, QStringLiteral("120.00"), QStringLiteral("120,00")},
        {165, QStringLiteral("340.70"), QStringLiteral("340,70")},
        {171, QStringLiteral("96.00"), QStringLiteral("96,00")},
        {185, QStringLiteral("4711.03"), QStringLiteral("4.711,03")},
        {186, QStringLiteral("9876.00"), QStringLiteral("9.876,00")},
        {194, QStringLiteral("1450.00"), QStringLiteral("1.450,00")},
        {183, QStringLiteral("-3120.95"), QStringLiteral("-3.120,95")},
    };
    return lines;
}

// What a job of each delivered project's kind defines: the company's names,
// the job-wide names of every list, and the record names of the kind.
struct Sample {
    QHash<QString, QString> variables;
    std::function<QHash<QString, QString>(int)> record;
};

// The balance list's totals as its job defines them: general ledger,
// debtors and creditors, each column a distinct plain amount.
QHash<QString, QString> balanceListTotals()
{
    QHash<QString, QString> v;
    int n = 0;
    for (const char* part : {"SACHKONTEN", "DEBITOREN", "KREDITOREN"}) {
        v.insert(QStringLiteral("SALDEN.%1_ANZAHL").arg(QLatin1String(part)), QString::number(4 - n / 6));
        for (const char* value : {"EB_SOLL", "EB_HABEN", "SOLL", "HABEN", "SALDO_SOLL", "SALDO_HABEN"}) {
            ++n;
            v.insert(QStringLiteral("SALDEN.%1_%2").arg(QLatin1String(part), QLatin1String(value)),
                     QStringLiteral("%1.%2").arg(1000 + n).arg(n, 2, 10, QLatin1Char('0')));
        }
    }
    v.insert(QStringLiteral("SALDEN.HINWEIS"), QStringLiteral("Das Sammelkonto 1400 weicht ab."));
    return v;
}

Sample sampleFor(int kind)
{
    Sample s;
    s.variables = sampleRecord(QStringLiteral("install/schema/MAN_ST/MANDANT.schema"), QStringLiteral("FIRMA_"), 1);
    s.variables.insert(QStringLiteral("ZEITRAUM"), QStringLiteral("01.01.2024 - 31.12.2024"));
    s.variables.insert(QStringLiteral("AUSWERTUNG"), QStringLiteral("Auswertung in Euro"));
    s.variables.insert(QStringLiteral("KONTO"), QStringLiteral("1200 Bank"));
    s.variables.insert(QStringLiteral("KOSTENSTELLE"), QStringLiteral("100"));
    s.variables.insert(QStringLiteral("ANZAHL"), QStringLiteral("250"));
    for (const char* total : {"SOLL", "HABEN", "SALDO"})
        s.variables.insert(QString::fromLatin1(total), QStringLiteral("0.00"));
    switch (kind) {
    case printkind::Company:
        // A text statement: one line per record under its title.
        s.variables.insert(QStringLiteral("TEXT.TITEL"), QStringLiteral("Bilanz"));
        s.record = [](int n) {
            return QHash<QString, QString>{{QStringLiteral("TEXT.ZEILE"), QStringLiteral("     Zeile %1 .......").arg(n)}};
        };
        break;
    case printkind::Posting:
        s.record = [](int n) {
            auto r = sampleRecord(QStringLiteral("install/schema/start_jahr/BUCHUNG.schema"), QStringLiteral("BUCHUNG_"), n);
            for (const char* side : {"SOLL", "HABEN"})
                for (int level = 0; level < 4; ++level)
                    r.insert(QStringLiteral("KONTO.%1_EBENE%2").arg(QLatin1String(side)).arg(level), QString::number(level));
            r.insert(QStringLiteral("SOLL"), QStringLiteral("%1.00").arg(n * 10));
            r.insert(QStringLiteral("HABEN"), QStringLiteral("%1.00").arg(n * 4));
            r.insert(QStringLiteral("SALDO"), QStringLiteral("%1.00").arg(n * 6));
            return r;
        };
        break;
    case printkind::RecapitulativePosting:
        // The postings with the partner's id and the lines of both accounts.
        s.record = [](int n) {
            auto r = sampleRecord(QStringLiteral("install/schema/start_jahr/BUCHUNG.schema"), QStringLiteral("ZMBUCHUNG."), n);
            r.insert(QStringLiteral("ZMBUCHUNG.EG_ID"), QStringLiteral("ATU%1").arg(n));
            r.insert(QStringLiteral("ZMBUCHUNG.SUSTPOS"), QString());
            r.insert(QStringLiteral("ZMBUCHUNG.HUSTPOS"), QStringLiteral("41"));
            return r;
        };
        break;
    case printkind::Account:
        s.record = [](int n) {
            auto r = sampleRecord(QStringLiteral("install/schema/start_jahr/KONTEN.schema"), QStringLiteral("KONTO_"), n);
            r.insert(QStringLiteral("KONTO.KLASSE"), QStringLiteral("01"));
            r.insert(QStringLiteral("KONTO.ART"), QStringLiteral("0"));
            r.insert(QStringLiteral("KONTO.EB_SOLL"), QStringLiteral("%1.50").arg(n));
            r.insert(QStringLiteral("KONTO.EB_HABEN"), QStringLiteral("0"));
            r.insert(QStringLiteral("KONTO.SALDO_SOLL"), QStringLiteral("0"));
            r.insert(QStringLiteral("KONTO.SALDO_HABEN"), QStringLiteral("%1.25").arg(n));
            return r;
        };
        break;
    case printkind::Dunning:
        // A letter goes to one customer: its address, account and date are
        // job-wide, since the letterhead is laid out before the first item.
        s.variables.insert(sampleRecord(QStringLiteral("install/schema/start_jahr/ADRESSEN.schema"), QStringLiteral("KUNDEN_"), 1));
        for (const char* name : {"OP_KONTONUMMER", "OP_MAHNUNG1", "OP_MAHNUNG2", "OP_MAHNUNG3", "OP_MAHNUNG4"})
            s.variables.insert(QString::fromLatin1(name), sampleRecord(QStringLiteral("install/schema/start_jahr/OP.schema"),
                                                                       QStringLiteral("OP_"), 1).value(QString::fromLatin1(name)));
        [[fallthrough]];
    case printkind::OpenItemList:
        // The open-items module hands over the item and its customer's address.
        s.record = [](int n) {
            auto r = sampleRecord(QStringLiteral("install/schema/start_jahr/OP.schema"), QStringLiteral("OP_"), n);
            r.insert(sampleRecord(QStringLiteral("install/schema/start_jahr/ADRESSEN.schema"), QStringLiteral("KUNDEN_"), 1));
            return r;
        };
        break;
    case printkind::Bwa:
        // The analysis is job-wide: line n of the period and line 100 + n of
        // the year to date, plain amounts; lines not computed stay empty.
        for (int n = 0; n <= 200; ++n)
            s.variables.insert(QStringLiteral("BWA.%1").arg(n),
                               n == 0 || n >= 200 || (n > 40 && n < 80) || n > 193 ? QString()
                                                                                   : QStringLiteral("%1.%2").arg(1000 * n + 7).arg(n % 100, 2, 10, QLatin1Char('0')));
        {
            // The results and percentages the job derives from the table.
            QStringList table(ReportValues::bwaLines);
            for (int n = 1; n < ReportValues::bwaLines; ++n)
                table[n] = s.variables.value(QStringLiteral("BWA.%1").arg(n));
            const NameList derived = bwaResultNames(table);
            for (const NamedText& t : derived.items())
                s.variables.insert(t.name, t.text);
        }
        break;
    case printkind::CashBasisResult: {
        for (int n = 100; n <= 200; ++n)
            s.variables.insert(QStringLiteral("EAR.%1").arg(n), QStringLiteral("\r"));
        for (int n : {1200, 1220, 1230, 1400})
            s.variables.insert(QStringLiteral("EAR.%1").arg(n), QStringLiteral("\r"));
        for (const FormLine& line : cashBasisSample())
            s.variables.insert(QStringLiteral("EAR.%1").arg(line.kennzahl), line.plain);
        break;
    }
    case printkind::VatReturn:
        // Every value distinct, each with the leading blank of the job's
        // names: base 10000 + n, tax 200 + n with n as cents, sum 90000 + n.
        for (int n = 0; n <= 100; ++n) {
            const QString base = QString::number(10000 + n).rightJustified(10);
            const QString tax = QStringLiteral("%1,%2").arg(200 + n).arg(n % 100, 2, 10, QLatin1Char('0')).rightJustified(10);
            for (const char* prefix : {"UST_", "STEUER_"}) {
                s.variables.insert(QStringLiteral("%1%2N").arg(QLatin1String(prefix)).arg(n), u' ' + base);
                s.variables.insert(QStringLiteral("%1%2S").arg(QLatin1String(prefix)).arg(n), u' ' + tax);
            }
            s.variables.insert(QStringLiteral("STEUER_%1B").arg(n), u' ' + tax);
        }
        for (int n = 0; n <= 20; ++n)
            s.variables.insert(QStringLiteral("STEUER_SUMME%1").arg(n), QStringLiteral(" %1,00").arg(90000 + n).rightJustified(11));
        s.variables.insert(QStringLiteral("UST_STEUERNUMMER"), QStringLiteral("11 026/234/56789   57   0941"));
        s.variables.insert(QStringLiteral("EURO"), QStringLiteral("1"));
        s.variables.insert(QStringLiteral("BERICHTIGT"), QStringLiteral("1"));
        s.variables.insert(QStringLiteral("BELEGE"), QStringLiteral("0"));
        break;
    default:
        break;
    }
    return s;
}

// The account statement shows its own records: five lines an account, the
// account's numbers on every line (its group).
Sample sampleForFile(const QString& file, int kind)
{
    Sample s = sampleFor(kind);
    if (file.compare(QStringLiteral("SALDEN.LST"), Qt::CaseInsensitive) == 0)
        s.variables.insert(balanceListTotals());
    if (file.compare(QStringLiteral("ABSCHLUSS.LST"), Qt::CaseInsensitive) == 0)
        // A statement as report pages: a heading, a group, an account.
        s.record = [](int n) {
            QHash<QString, QString> r;
            for (const char* name : {"ZEILE.TEXT1", "ZEILE.TEXT2", "ZEILE.TEXT3", "ZEILE.KONTO", "ZEILE.TEXT4",
                                     "ZEILE.BETRAG", "ZEILE.SUMME"})
                r.insert(QLatin1String(name), QString());
            switch (n % 3) {
            case 0:
                r.insert(QStringLiteral("ZEILE.TEXT1"), QStringLiteral("Umsatzerlöse"));
                r.insert(QStringLiteral("ZEILE.SUMME"), QStringLiteral("1.234,56"));
                break;
            case 1:
                r.insert(QStringLiteral("ZEILE.TEXT2"), QStringLiteral("Erlöse 19 %"));
                r.insert(QStringLiteral("ZEILE.BETRAG"), QStringLiteral("1.234,56"));
                break;
            default:
                r.insert(QStringLiteral("ZEILE.KONTO"), QString::number(8400 + n));
                r.insert(QStringLiteral("ZEILE.TEXT4"), QStringLiteral("Erlöse %1").arg(n));
                r.insert(QStringLiteral("ZEILE.BETRAG"), QStringLiteral("%1,00").arg(n));
            }
            return r;
        };
    if (file.compare(QStringLiteral("KONTOAUSZ.LST"), Qt::CaseInsensitive) == 0)
        s.record = [](int n) {
            const int account = 1000 + (n - 1) / 5;
            QHash<QString, QString> r{
                {QStringLiteral("AUSZUG.KONTONUMMER"), QString::number(account)},
                {QStringLiteral("AUSZUG.KONTOBEZEICHNUNG"), QStringLiteral("Konto %1").arg(account)},
                {QStringLiteral("AUSZUG.SALDO_ALT"), QStringLiteral("1000.00")},
                {QStringLiteral("AUSZUG.SOLL_SUMME"), QStringLiteral("50.00")},
                {QStringLiteral("AUSZUG.HABEN_SUMME"), QStringLiteral("0.00")},
                {QStringLiteral("AUSZUG.SALDO_NEU"), QStringLiteral("1050.00")},
                {QStringLiteral("AUSZUG.DATUM"), QStringLiteral("2024-03-%1").arg(1 + n % 28, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("AUSZUG.BELEGNUMMER"), QStringLiteral("RE%1").arg(n)},
                {QStringLiteral("AUSZUG.BUCHUNGSTEXT"), QStringLiteral("Buchung %1").arg(n)},
                {QStringLiteral("AUSZUG.GEGENKONTO"), QStringLiteral("8400")},
                {QStringLiteral("AUSZUG.AUTO"), QString()},
                {QStringLiteral("AUSZUG.SOLL"), QStringLiteral("10.00")},
                {QStringLiteral("AUSZUG.HABEN"), QString()}};
            for (const char* head : {"DATUM", "BELEGNUMMER", "BUCHUNGSTEXT", "GEGENKONTO", "AUTO", "SOLL", "HABEN"})
                r.insert(QStringLiteral("AUSZUG.KOPF_") + QLatin1String(head), QString::fromLatin1(head));
            return r;
        };
    return s;
}

QStringList referencesOf(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("\\{([^{}]*)\\}"));
    QStringList names;
    for (auto it = re.globalMatch(text); it.hasNext();)
        names << it.next().captured(1).trimmed().toUpper();
    return names;
}

QStringList allTexts(const ReportProject& p)
{
    QStringList texts;
    for (const ReportBand* band : {&p.pageHeader, &p.listHeader, &p.groupHeader, &p.detail, &p.groupFooter, &p.listFooter,
                                   &p.pageFooter})
        for (const ReportElement& e : band->elements)
            if (e.kind == ElementKind::Text)
                texts << e.text;
    for (const ReportColumn& c : p.columns)
        texts << c.text;
    return texts;
}

void define(ReportJob& job, const Sample& sample)
{
    job.defineVariableStart();
    for (auto it = sample.variables.cbegin(); it != sample.variables.cend(); ++it)
        job.defineVariable(it.key(), it.value());
}

void printList(ReportJob& job, const Sample& sample, int records)
{
    for (int n = 1; n <= records; ++n) {
        job.defineFieldStart();
        const auto r = sample.record(n);
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            job.defineField(it.key(), it.value());
        job.printRecord();
    }
    job.end();
}

QStringList pageTexts(ReportJob& job, int page, BandKind band)
{
    QStringList texts;
    for (const PlacedItem& item : job.page(page).items)
        if (item.band == band && item.kind == ElementKind::Text)
            texts << item.text;
    return texts;
}

TEST(DeliveredProjectsTest, TheJournalsListsAndLettersAreDelivered)
{
    const QStringList files = deliveredProjects();
    for (const char* name : {"BU_JOUR.LST", "KO_JOUR.LST", "KOST_JOUR.LST", "SALDEN.LST", "KONTEN.LST", "OPLISTE.LST",
                             "MAHN1.LST", "MAHN2.LST", "MAHN3.LST", "MAHN4.LST", "BWA.LST", "BWAVerein.lst"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(name))) << name;
}

// Every reference names something the kind's job defines: a misspelt name
// would print as an empty text and go unnoticed.
TEST(DeliveredProjectsTest, EveryReferenceNamesWhatItsPrintKindSupplies)
{
    for (const QString& file : deliveredProjects()) {
        SCOPED_TRACE(file.toStdString());
        const auto entry = deliveredEntry(file);
        ASSERT_TRUE(entry.has_value());
        const ProjectRead read = readReportProject(reportsDir() + QLatin1Char('/') + file);
        ASSERT_TRUE(read.project.has_value()) << read.error.text.toStdString();
        const Sample sample = sampleForFile(file, entry->kind);
        const auto record = sample.record ? sample.record(1) : QHash<QString, QString>();
        for (const QString& text : allTexts(*read.project))
            for (QString name : referencesOf(text)) {
                if (name == QLatin1String("PAGE") || name == QLatin1String("PAGES"))
                    continue;
                // A date or amount shown the German way names its plain value.
                for (const char* format : {"DATUM:", "BETRAG:"})
                    if (name.startsWith(QLatin1String(format)))
                        name = name.mid(qsizetype(qstrlen(format))).trimmed();
                const bool sum = name.startsWith(QLatin1String("SUMME:"));
                if (sum) {
                    name = name.mid(6).trimmed();
                    // A sum adds the plain form of an amount, never the German one.
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+(\\.\\d+)?$")).match(record.value(name)).hasMatch())
                        << "sum of " << name.toStdString() << " in " << text.toStdString();
                }
                EXPECT_TRUE(record.contains(name) || (!sum && sample.variables.contains(name)))
                    << name.toStdString() << " in " << text.toStdString();
            }
    }
}

TEST(DeliveredProjectsTest, EveryProjectPrintsItsSampleData)
{
    for (const QString& file : deliveredProjects()) {
        SCOPED_TRACE(file.toStdString());
        const auto entry = deliveredEntry(file);
        ASSERT_TRUE(entry.has_value());
        const Sample sample = sampleForFile(file, entry->kind);
        ReportJob job;
        define(job, sample);
        ReportError error;
        ASSERT_TRUE(job.start(*projectKindOfFile(file), reportsDir() + QLatin1Char('/') + file, &error))
            << error.text.toStdString();
        job.print();
        if (sample.record)
            printList(job, sample, 3);
        else
            job.end();
        ASSERT_GE(job.pageCount(), 1);
        const QString header = pageTexts(job, 0, BandKind::PageHeader).join(QLatin1Char('\n'));
        EXPECT_TRUE(header.contains(sample.variables.value(QStringLiteral("FIRMA_FIRMA1")))) << header.toStdString();
        if (entry->kind == printkind::Dunning) {
            // the address window and the letter's date are filled
            EXPECT_TRUE(header.contains(sample.variables.value(QStringLiteral("KUNDEN_FIRMA1")))) << header.toStdString();
            EXPECT_TRUE(header.contains(sample.variables.value(QStringLiteral("KUNDEN_ORT")))) << header.toStdString();
            const QDate letterDate = QDate::fromString(sample.variables.value(QStringLiteral("OP_MAHNUNG1")), Qt::ISODate);
            EXPECT_TRUE(header.contains(letterDate.toString(QStringLiteral("dd.MM.yyyy")))) << header.toStdString();
        }
        if (sample.record) {
            EXPECT_EQ(job.recordCount(), 3);
            EXPECT_EQ(job.pageCount(), 1);
        }
    }
}

// A long list runs over several pages; each page repeats the page header,
// the column captions and its footer with "Seite n von m", and the total
// comes once, on the last page.
TEST(DeliveredProjectsTest, ALongListPaginatesWithItsHeaders)
{
    for (const QString& file : deliveredProjects()) {
        const auto entry = deliveredEntry(file);
        ASSERT_TRUE(entry.has_value());
        const Sample sample = sampleFor(entry->kind);
        // The statement has no list header or list footer: its groups are tested below.
        if (!sample.record || *projectKindOfFile(file) != ProjectKind::List || !deliveredEntry(file) ||
            file == QLatin1String("KONTOAUSZ.LST"))
            continue;
        SCOPED_TRACE(file.toStdString());
        ReportJob job;
        define(job, sample);
        ReportError error;
        ASSERT_TRUE(job.start(ProjectKind::List, reportsDir() + QLatin1Char('/') + file, &error));
        job.print();
        printList(job, sample, 250);
        const int pages = job.pageCount();
        ASSERT_GE(pages, 3);
        const QStringList captions = [&] {
            QStringList c;
            for (const ReportColumn& col : job.project().columns)
                c << col.caption;
            return c;
        }();
        int footers = 0;
        for (int p = 0; p < pages; ++p) {
            const QStringList head = pageTexts(job, p, BandKind::PageHeader);
            EXPECT_TRUE(head.join(QLatin1Char('\n')).contains(sample.variables.value(QStringLiteral("FIRMA_FIRMA1"))))
                << "page " << p + 1;
            const QStringList listHead = pageTexts(job, p, BandKind::ListHeader);
            for (const QString& caption : captions)
                EXPECT_TRUE(listHead.contains(caption)) << "page " << p + 1 << " lacks " << caption.toStdString();
            EXPECT_TRUE(pageTexts(job, p, BandKind::PageFooter)
                            .contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages))
                        || pageTexts(job, p, BandKind::PageFooter)
                               .join(QLatin1Char('\n'))
                               .contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages)))
                << "page " << p + 1;
            footers += pageTexts(job, p, BandKind::ListFooter).isEmpty() ? 0 : 1;
        }
        EXPECT_EQ(footers, 1);
        EXPECT_FALSE(pageTexts(job, pages - 1, BandKind::ListFooter).isEmpty());
    }
}

// Fifty accounts of five lines: every page carries the title band with its
// page number, every account its header before its first line (again atop a
// page it goes on to) and one footer with its totals.
TEST(DeliveredProjectsTest, TheAccountStatementGroupsItsLinesByAccount)
{
    const QString file = QStringLiteral("KONTOAUSZ.LST");
    const Sample sample = sampleForFile(file, printkind::Posting);
    ReportJob job;
    define(job, sample);
    ReportError error;
    ASSERT_TRUE(job.start(ProjectKind::List, reportsDir() + QLatin1Char('/') + file, &error)) << error.text.toStdString();
    job.print();
    printList(job, sample, 250);
    ASSERT_GE(job.pageCount(), 5);
    QStringList starts, footers;
    for (int p = 0; p < job.pageCount(); ++p) {
        const QStringList head = pageTexts(job, p, BandKind::PageHeader);
        EXPECT_TRUE(head.contains(QStringLiteral("Konto-Auszug"))) << p;
        EXPECT_TRUE(head.contains(QStringLiteral("Zeitraum: 01.01.2024 - 31.12.2024"))) << p;
        EXPECT_TRUE(head.contains(QString::number(p + 1))) << p;
        const ReportPage& page = job.page(p);
        bool firstBand = true;
        for (const PlacedItem& item : page.items) {
            if (item.band == BandKind::Detail && firstBand)
                ADD_FAILURE() << "page " << p + 1 << " starts with a line without its account's header";
            if (item.band == BandKind::GroupHeader || item.band == BandKind::Detail || item.band == BandKind::GroupFooter)
                firstBand = false;
            if (item.band == BandKind::GroupHeader && !item.repeated && item.text.startsWith(QStringLiteral("10")))
                starts << item.text;
            if (item.band == BandKind::GroupFooter && item.text == QStringLiteral("1.050,00"))
                footers << item.text;
        }
    }
    EXPECT_EQ(starts.size(), 50);
    EXPECT_EQ(starts.first(), QStringLiteral("1000  Konto 1000"));
    EXPECT_EQ(footers.size(), 50);
}

// Each edition of the cash-basis form prints one page per project, names
// the taxpayer on every page, and shows every line the charts feed exactly
// once in the German form, so no amount of the accounts is lost.
TEST(DeliveredProjectsTest, TheCashBasisFormShowsEveryFedLineOnce)
{
    const Sample sample = sampleFor(printkind::CashBasisResult);
    const QList<QPair<QString, int>> editions{
        {QStringLiteral("EAR0%1.CRD"), 5}, {QStringLiteral("EAR0%1_2006.crd"), 4},
        {QStringLiteral("EAR0%1_2008.crd"), 4}, {QStringLiteral("EAR0%1_2009.crd"), 4}};
    for (const auto& [pattern, pages] : editions) {
        SCOPED_TRACE(pattern.toStdString());
        QStringList shown;
        for (int page = 1; page <= pages; ++page) {
            const QString file = pattern.arg(page);
            ReportJob job;
            define(job, sample);
            ReportError error;
            ASSERT_TRUE(job.start(ProjectKind::Card, reportsDir() + QLatin1Char('/') + file, &error))
                << file.toStdString() << ": " << error.text.toStdString();
            job.print();
            job.end();
            ASSERT_EQ(job.pageCount(), 1) << file.toStdString();
            const QStringList header = pageTexts(job, 0, BandKind::PageHeader);
            EXPECT_TRUE(header.contains(sample.variables.value(QStringLiteral("FIRMA_STEUERNUMMER"))))
                << file.toStdString();
            EXPECT_TRUE(header.contains(QStringLiteral("Anlage EÜR"))) << file.toStdString();
            shown << pageTexts(job, 0, BandKind::Detail);
        }
        for (const FormLine& line : cashBasisSample()) {
            EXPECT_EQ(shown.count(line.german), 1) << "EAR." << line.kennzahl << " = " << line.german.toStdString();
            EXPECT_EQ(shown.count(QString::number(line.kennzahl)), 1) << "Kennzahl " << line.kennzahl;
        }
        EXPECT_FALSE(shown.contains(QStringLiteral("\r")));
    }
}

// Where a value of the VAT form stands: on its page, in its box, with a
// Kennzahl label on the same row just left of it.
struct Placed {
    int page = -1;
    PlacedItem item;
};

QList<Placed> placedTexts(std::vector<ReportJob>& pages, const QString& text)
{
    QList<Placed> found;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PlacedItem& item : pages[p].page(0).items)
            if (item.kind == ElementKind::Text && item.text.trimmed() == text)
                found.append({int(p), item});
    return found;
}

bool besideKennzahl(std::vector<ReportJob>& pages, const Placed& value, int kennzahl, double maxGap)
{
    const double middle = value.item.rect.center().y();
    for (const Placed& label : placedTexts(pages, QString::number(kennzahl)))
        if (label.page == value.page && label.item.rect.top() <= middle && label.item.rect.bottom() >= middle &&
            label.item.rect.right() <= value.item.rect.left() + 0.5 &&
            value.item.rect.left() - label.item.rect.right() < maxGap)
            return true;
    return false;
}

// Each edition of the VAT pre-return prints its two pages on A4. Every line
// the computation fills shows its value once, right-aligned beside its
// Kennzahl (the tax of a line without a tax Kennzahl beside the base's);
// the sums stand in their places, the carried sum on both pages; boxes the
// computation has no line for stay empty.
TEST(DeliveredProjectsTest, TheVatFormShowsEachLineBesideItsKennzahl)
{
    const Sample sample = sampleFor(printkind::VatReturn);
    const auto value = [&sample](const QString& name) { return sample.variables.value(name).trimmed(); };
    const QList<int> bases{41, 44, 49, 43, 48, 81, 86, 35, 77, 76, 91, 89, 93, 95, 94, 42, 60, 45, 52, 73, 84};
    // tax line -> the Kennzahl beside its box
    const QList<QPair<int, int>> taxes{{81, 81}, {86, 86}, {36, 36}, {80, 80}, {89, 89}, {93, 93}, {98, 98},
                                       {96, 96}, {53, 53}, {74, 74}, {85, 85}, {65, 65}, {66, 66}, {61, 61},
                                       {62, 62}, {67, 67}, {63, 63}, {64, 64}, {59, 59}, {69, 69}, {39, 39}};
    for (const char* pattern : {"UST_ZEM_2008_%1.CRD", "UST_ZEM_2009_%1.CRD", "UST_ZEM_2010_%1.CRD", "UST_ZEM%1.CRD"}) {
        SCOPED_TRACE(pattern);
        std::vector<ReportJob> pages(2);
        for (int page = 1; page <= 2; ++page) {
            ReportJob& job = pages[size_t(page - 1)];
            define(job, sample);
            ReportError error;
            const QString file = QString::fromLatin1(pattern).arg(page);
            ASSERT_TRUE(job.start(ProjectKind::Card, reportsDir() + QLatin1Char('/') + file, &error))
                << file.toStdString() << ": " << error.text.toStdString();
            job.print();
            job.end();
            ASSERT_EQ(job.pageCount(), 1);
            EXPECT_EQ(job.project().page.width, 210);
            EXPECT_EQ(job.project().page.height, 297);
            EXPECT_FALSE(placedTexts(pages, value(QStringLiteral("UST_STEUERNUMMER"))).isEmpty());
        }
        // The tax of a line without a tax Kennzahl stands on the row of the base's.
        const auto shownOnceBeside = [&](const QString& name, int kennzahl, double maxGap = 12) {
            const QList<Placed> at = placedTexts(pages, value(name));
            ASSERT_EQ(at.size(), 1) << name.toStdString();
            EXPECT_EQ(at.first().item.align, HAlign::Right) << name.toStdString();
            EXPECT_TRUE(besideKennzahl(pages, at.first(), kennzahl, maxGap))
                << name.toStdString() << " beside " << kennzahl;
        };
        for (int kz : bases)
            shownOnceBeside(QStringLiteral("UST_%1N").arg(kz), kz);
        for (const auto& [line, kz] : taxes)
            shownOnceBeside(QStringLiteral("UST_%1S").arg(line), kz, QList<int>{81, 86, 89, 93}.contains(line) ? 50 : 12);
        shownOnceBeside(QStringLiteral("STEUER_SUMME20"), 83);
        // the yes-boxes of the head hold one digit each
        for (const auto& [name, kz] : {std::pair{"BERICHTIGT", 10}, std::pair{"BELEGE", 22}}) {
            const QList<Placed> at = placedTexts(pages, value(QString::fromLatin1(name)));
            ASSERT_EQ(at.size(), 1) << name;
            EXPECT_TRUE(besideKennzahl(pages, at.first(), kz, 12)) << name;
        }
        const QList<Placed> carried = placedTexts(pages, value(QStringLiteral("STEUER_SUMME1")));
        ASSERT_EQ(carried.size(), 2);
        EXPECT_NE(carried[0].page, carried[1].page);
        for (int sum : {5, 10, 15})
            EXPECT_EQ(placedTexts(pages, value(QStringLiteral("STEUER_SUMME%1").arg(sum))).size(), 1) << sum;
        for (const char* unfilled : {"UST_46N", "UST_47S", "UST_21N", "UST_51N", "UST_97N"})
            EXPECT_TRUE(placedTexts(pages, value(QString::fromLatin1(unfilled))).isEmpty()) << unfilled;
    }
}

// The text version of the return: the period and every line with its
// Kennzahl, each base and each tax in one column of its own (the values are
// ten characters wide), no reference left over, and zero values blank when
// asked for.
TEST(DeliveredProjectsTest, TheVatTextShowsEveryLineInItsColumn)
{
    ReportValues values;
    values.period = QStringLiteral("I. Quartal 2009");
    values.company.set(QStringLiteral("Firma1"), QStringLiteral("Muster Handel GmbH"));
    values.company.set(QStringLiteral("Steuernummer"), QStringLiteral("026 123 45678"));
    for (int n = 1; n <= 100; ++n) {
        values.vat.base[size_t(n)] = Amount::fromDouble(1000 + n);
        values.vat.tax[size_t(n)] = Amount::fromDouble(n + 0.5);
    }
    for (int n : {1, 5, 10, 15, 20})
        values.vat.sums[size_t(n)] = Amount::fromDouble(90000 + n);
    const QString path = reportsDir() + QStringLiteral("/UStvor.TXT");
    const QStringList lines = fillTemplateFile(values, path).split(QLatin1Char('\n'));
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(QLatin1Char('{')));
    for (const char* shown : {"I. Quartal 2009", "Muster Handel GmbH", "026 123 45678"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;

    // the column where each kind of value ends
    QSet<qsizetype> baseEnds, taxEnds;
    const auto endOf = [&lines](const QString& shown, int kz) -> qsizetype {
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("%1  ").arg(kz)) || line.contains(QStringLiteral(" %1 ").arg(kz)))
                if (const qsizetype at = line.indexOf(shown); at >= 0)
                    return at + shown.size();
        return -1;
    };
    for (int kz : {41, 44, 49, 43, 48, 81, 86, 35, 77, 76, 91, 89, 93, 95, 94, 42, 60, 45, 52, 73, 84}) {
        const qsizetype end = endOf(QStringLiteral(" %1").arg(1000 + kz), kz);
        EXPECT_GT(end, 0) << "base " << kz;
        baseEnds.insert(end);
    }
    for (int kz : {81, 86, 36, 80, 89, 93, 98, 96, 53, 74, 85, 65, 66, 61, 62, 67, 63, 64, 59, 69, 39}) {
        const qsizetype end = endOf(QStringLiteral(" %1,50").arg(kz), kz);
        EXPECT_GT(end, 0) << "tax " << kz;
        taxEnds.insert(end);
    }
    for (int n : {1, 5, 10, 15, 20}) {
        const QString sum = QStringLiteral("%1,00").arg(90000 + n);
        EXPECT_EQ(text.count(sum), 1) << n;
        for (const QString& line : lines)
            if (line.contains(sum))
                taxEnds.insert(line.indexOf(sum) + sum.size());
    }
    EXPECT_EQ(baseEnds.size(), 1);
    EXPECT_EQ(taxEnds.size(), 1) << text.toStdString();
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();

    values.vat = VatReturnTables();
    values.vat.base[81] = Amount::fromDouble(100);
    values.vat.tax[81] = Amount::fromDouble(19);
    values.vat.suppressZeros = true;
    const QString blank = fillTemplateFile(values, path);
    EXPECT_TRUE(blank.contains(QStringLiteral("       100      ")));
    EXPECT_TRUE(blank.contains(QStringLiteral("     19,00")));
    EXPECT_FALSE(blank.contains(QStringLiteral("0,00"))) << blank.toStdString();
}

// The balance list's footer shows the job's totals of the general ledger,
// the debtors and the creditors, each in its line and column, and the note.
TEST(DeliveredProjectsTest, TheBalanceListShowsItsThreeTotalsAndTheNote)
{
    const Sample sample = sampleForFile(QStringLiteral("SALDEN.LST"), printkind::Account);
    ReportJob job;
    define(job, sample);
    ReportError error;
    ASSERT_TRUE(job.start(ProjectKind::List, reportsDir() + QStringLiteral("/SALDEN.LST"), &error));
    job.print();
    printList(job, sample, 4);
    const QStringList footer = pageTexts(job, job.pageCount() - 1, BandKind::ListFooter);
    // Caption, then EB Soll … Saldo Haben: 1.001,01 … 1.018,18.
    EXPECT_EQ(footer.mid(0, 7), (QStringList{"Summe Sachkonten (4 Konten)", "1.001,01", "1.002,02", "1.003,03",
                                             "1.004,04", "1.005,05", "1.006,06"}));
    EXPECT_EQ(footer.mid(7, 7), (QStringList{"Summe Debitoren (3 Konten)", "1.007,07", "1.008,08", "1.009,09",
                                             "1.010,10", "1.011,11", "1.012,12"}));
    EXPECT_EQ(footer.mid(14, 7), (QStringList{"Summe Kreditoren (2 Konten)", "1.013,13", "1.014,14", "1.015,15",
                                              "1.016,16", "1.017,17", "1.018,18"}));
    EXPECT_EQ(footer.value(21), "Das Sammelkonto 1400 weicht ab.");
}

// The analysis fits one page and shows each computed total for the period
// and the year to date in German form, next to its caption.
TEST(DeliveredProjectsTest, TheBwaShowsItsTotalsForPeriodAndYear)
{
    for (const char* file : {"BWA.LST", "BWAVerein.lst"}) {
        SCOPED_TRACE(file);
        const Sample sample = sampleFor(printkind::Bwa);
        ReportJob job;
        define(job, sample);
        ReportError error;
        ASSERT_TRUE(job.start(ProjectKind::List, reportsDir() + QLatin1Char('/') + QString::fromLatin1(file), &error))
            << error.text.toStdString();
        job.print();
        job.end();
        ASSERT_EQ(job.pageCount(), 1);
        const QStringList body = pageTexts(job, 0, BandKind::ListFooter);
        // line n holds 1000 n + 7 with n as cents: 80 -> 80.007,80, 180 -> 180.007,80
        for (int n : {1, 6, 40, 80, 85, 87, 90, 93}) {
            const auto german = [](int line) {
                return QLocale(QLocale::German).toString(1000 * line + 7) + QStringLiteral(",%1").arg(line % 100, 2, 10, QLatin1Char('0'));
            };
            EXPECT_TRUE(body.contains(german(n))) << "line " << n;
            EXPECT_TRUE(body.contains(german(100 + n))) << "line " << 100 + n;
        }
        for (const char* caption : {"Zinsaufwand", "Summe neutraler Aufwand", "Steuern vom Einkommen und Ertrag"})
            EXPECT_TRUE(body.contains(QString::fromUtf8(caption))) << caption;
        const QString header = pageTexts(job, 0, BandKind::PageHeader).join(QLatin1Char('\n'));
        EXPECT_TRUE(header.contains(QStringLiteral("Betriebswirtschaftliche Auswertung")));
        EXPECT_TRUE(header.contains(QStringLiteral("Zeitraum: 01.01.2024 - 31.12.2024")));
    }
}

// The text headers of the balance sheet and the P&L name the company and
// the period, and leave no reference unresolved.
TEST(DeliveredProjectsTest, TheTextTemplatesNameCompanyAndPeriod)
{
    ReportValues values;
    values.company.set(QStringLiteral("Firma1"), QStringLiteral("Muster Handel GmbH"));
    values.company.set(QStringLiteral("Ort"), QStringLiteral("Kassel"));
    values.company.set(QStringLiteral("Steuernummer"), QStringLiteral("026 123 45678"));
    values.period = QStringLiteral("01.01.2024 - 31.12.2024");
    values.evaluation = QStringLiteral("Auswertung in Euro");
    for (const char* name : {"BILANZ.TXT", "GVRECH.TXT"}) {
        SCOPED_TRACE(name);
        const QString path = reportsDir() + QLatin1Char('/') + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::exists(path));
        const QString text = fillTemplateFile(values, path);
        EXPECT_TRUE(text.contains(QStringLiteral("Muster Handel GmbH")));
        EXPECT_TRUE(text.contains(QStringLiteral("Zeitraum: 01.01.2024 - 31.12.2024")));
        EXPECT_TRUE(text.contains(QStringLiteral("026 123 45678")));
        EXPECT_FALSE(text.contains(QLatin1Char('{')));
        for (const QString& line : text.split(QLatin1Char('\n')))
            EXPECT_LE(line.size(), 78) << line.toStdString();
    }
}

} // namespace
} // namespace kx
