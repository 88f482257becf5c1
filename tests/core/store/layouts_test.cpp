// The built template directories carry every ledger table at its level, with
// the fields the bookkeeping reads and writes, the keys and the indexes selected
// by name, and the default records new data sets are filled with.
#include "store/database.h"
#include "common/tablelayout.h"
#include "store/storedlayout.h"
#include "support/testenv.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// These are the three template directories. Each table of kCases must lie in the one named by its
// case and in neither of the others.
const QStringList kLevels = {QStringLiteral("MAN_ST"), QStringLiteral("start_mandant"), QStringLiteral("start_jahr")};

// One expected table layout. Key fields are given in order and compared after trimming and
// lower-casing.
struct LayoutCase {
    const char* level;
    const char* table;
    const char* key; // comma-separated
    // "Name=type; ..." for every field the program reads or writes; type as in the
    // layout files, "text" alone accepts any size
    const char* fields;
    // "Index=Field,Field; ..." for every index selected by name
    const char* indexes;
};

// gtest uses PrintTo to show a parameter in failure output. Printing the table name alone keeps
// those messages short.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.table;
}

// Shared by BUCHUNG and MACRO. BuchNr is the auto-number field, and the auto-number check in the
// test requires it to be the first field.
const char* kPostingFields =
    "BuchNr=autoinc; Buchungsnummer=text; BuchungsnummerSort=text; Datum=date; Soll=integer; Haben=integer;"
    "Brutto=real; Netto=real; USTBetrag=real; MwSt=integer; USTSollKonto=integer; USTHabenKonto=integer;"
    "Buchungstext=text; Kosten1=text; Kosten2=text; Splittnummer=integer; Art=integer; Stapelnummer=integer;"
    "Dialognummer=integer; Offen=integer; OPAbgeschlossen=integer; USTAbgerechnet=logical; Termin=date;"
    "Geld=integer; Faktor=real; IUpdate=datetime";

// Every table listed here is also counted in DeliverOnlyTheCurrenciesAndTheDefaultNumberRange, so
// a new table must be empty in its template or be given its count there. Buget has a two-field
// key. AFABUCH's key Zaehler is not in its field list, so only the key comparison covers it.
const LayoutCase kCases[] = {
    {"MAN_ST", "MANDANT", "Mandant",
     "Mandant=integer; MandantenNr=text; Firma1=text(60); Firma2=text(60); Firma3=text(60); Name=text(60);"
     "Vorname=text(60); Strasse=text(60); Plz=text(10); Ort=text(50); Telefon=text(25); Telefax=text(25);"
     "E-Mail=text(60); Internet=text(60); EG Identnummer=text(30); Steuernummer=text(30); Finanzamt=text(60);"
     "F_Strasse=text(60); F_Plz=text; F_POrt=text(60); F_Finanznr=text; Bank=text(60); Bankleitzahl=text(45);"
     "Kontonummer=text(45); IBAN=text; BIC=text; Verzeichnis=text(250); Buchungsjahr=integer; Jahr_Start=date;"
     "UST_Art=integer; AB_Art=integer; Kontenrahmen=text; PASSUSER=text; PASSPRUEFER=text",
     ""},
    {"start_mandant", "BU_JAHR", "Buchungsjahr",
     "Buchungsjahr=integer; Verzeichnis=text; Status=integer; Jahr_Start=date; Jahr_Ende=date; AB_01=logical;"
     "AB_02=logical; AB_03=logical; AB_04=logical; AB_05=logical; AB_06=logical; AB_07=logical; AB_08=logical;"
     "AB_09=logical; AB_10=logical; AB_11=logical; AB_12=logical",
     ""},
    {"start_mandant", "GELD", "Zaehler",
     "Zaehler=integer; Bezeichnung=text(30); Kurzbezeichnung=text(10); Faktor=real; Haupt=logical; Teiler=logical;"
     "EU=logical",
     ""},
    {"start_mandant", "ANLAGEN", "AFANr",
     "AFANr=autoinc; Inventurnr=text; Beschreibung=text; Anschaffungsdatum=date; Anschaffungskosten=real;"
     "Anschaffungsnebenkosten=real; Restwert=real; Nutzungsdauer=integer; AfA Art=integer; Anlagekonto=integer;"
     "AFA-Konto=integer; Bild=text; Bemerkung=memo; Deaktiv=logical",
     ""},
    {"start_mandant", "AFABUCH", "Zaehler",
     "AFANr=integer; BuchNr=integer; Buchungsnummer=text; AFA Art=text; Buchungsdatum=date; Beschreibung=text;"
     "Soll=integer; Haben=integer; Betrag=real; Art=integer",
     ""},
    {"start_mandant", "tododb", "KEY",
     "KEY=autoinc; SUBJECT=text; NOTES=memo; COMPLETE=logical; Completion=integer; DUEDATE=date;"
     "CREATIONDATE=date; COMPLETIONDATE=date; RESOURCE=text; PRIORITY=integer; STATUS=integer; Image=integer;"
     "Projekt=text",
     ""},
    {"start_jahr", "BUCHUNG", "BuchNr", kPostingFields,
     "IX_Eingabe=Art,BuchNr; B_BelegSort=Art,BuchungsnummerSort; B_Nummer=Art,Buchungsnummer; B_Datum=Art,Datum;"
     "B_Haben=Art,Haben; B_Soll=Art,Soll; B_Text=Art,Buchungstext; B_Kosten1=Art,Kosten1;"
     "B_Kosten2=Art,Kosten2; Sp_Index=Splittnummer; B_Zeitraum=Datum"},
    {"start_jahr", "MACRO", "BuchNr", kPostingFields,
     "B_Nummer=Art,Buchungsnummer; B_Soll=Art,Soll; B_Haben=Art,Haben; B_Text=Art,Buchungstext;"
     "B_Kosten1=Art,Kosten1; B_Kosten2=Art,Kosten2"},
    {"start_jahr", "OP", "Nummer",
     "Nummer=autoinc; Kontonummer=integer; Gegenkonto=integer; Belegnummer=text; Bezeichnung=text; OPDatum=date;"
     "Betrag=real; Offen=real; Bezahlt=real; Verrechnet=real; Skonto=real; Skonto2=real; SkontoBe=real;"
     "Termin1=date; Termin2=date; Termin3=date; MwSt_Satz=integer; Dialognummer=integer; Stapelnummer=integer;"
     "Abgeschlossen=integer; Abschlussdatum=date; Status=integer; Mahnung1=date; Mahnung2=date; Mahnung3=date;"
     "Mahnung4=date; Bemerkung=memo; Auftrag=text; FakturaAuftrag=text; KFMTrans=integer;"
     "KFMAbgeschlossen=integer; IUpdate=datetime",
     "Ix_KFM=Auftrag; Ix_KFMTrans=Abgeschlossen,KFMTrans,KFMAbgeschlossen"},
    {"start_jahr", "Belegnr", "Zaehler", "Zaehler=autoinc; Beleg=text; Nummer=integer; DeAktiv=logical",
     "Ix_Beleg=Beleg"},
    {"start_jahr", "BUCH_TXT", "Zaehler", "Buchungstext=text", ""},
    {"start_jahr", "Kostenstelle", "Nummer", "Art=integer; Nummer=text; Kostenstelle=text; Aktiv=logical",
     "Ix_Nummer=Art,Nummer; Ix_Kostenstelle=Art,Kostenstelle"},
    {"start_jahr", "ADRESSEN", "KNummer",
     "KNummer=integer; Kontonummer=integer; Kundennummer=text; Firma1=text; Firma2=text; Name=text; Vorname=text;"
     "Strasse=text; Land=text; PLZ=text; ORT=text; Telefon=text; Telefax=text; Handy=text; EMail=text; EGID=text;"
     "Steuernummer=text; Skonto1=real; Tage1=integer; Skonto2=real; Tage2=integer; Tage3=integer;"
     "NichtMahnen=logical; Bemerkung=memo",
     "Konto=Kontonummer"},
    {"start_jahr", "UEBERWEI", "Zaehler",
     "Art=integer; Mandant=integer; Name=text; Bank=text; Bankleitzahl=text; Kontonummer=text; Name2=text;"
     "Bank2=text; Bankleitzahl2=text; Kontonummer2=text; Betrag=real; Waehrung=integer;"
     "Verwendungszweck1=text(27); Verwendungszweck2=text(27); Bemerkung=memo; Datum=date; Termin=date;"
     "Gebucht=logical; Status=integer; Ausgefuehrt=date; FIBU_Kontonummer=integer; FIBU_OP=integer;"
     "Vorgang=integer; Adresse=integer",
     "Schnellsuche=Art,Mandant,Name; Zeitraum=Art,Mandant,Datum; Faelligkeit=Art,Mandant,Termin;"
     "wann=Art,Mandant,Ausgefuehrt"},
    {"start_jahr", "SCHECKS", "Zaehler",
     "Zaehler=integer; Geldkonto=integer; Datum=date; Betrag=real; Waehrung=integer; Name=text(60); Ort=text(60);"
     "Bank=text(60); Kontonummer=text; Bankleitzahl=text; Name2=text(60); Ort2=text(60); Bank2=text(60);"
     "Kontonummer2=text; Bankleitzahl2=text; Verwendungszweck1=text(30); Verwendungszweck2=text(30);"
     "Verwendungszweck3=text(30); Verwendungszweck4=text(30); Verwendungszweck5=text(30); Gebucht=logical;"
     "Bemerkung=memo",
     ""},
    {"start_jahr", "Buget", "Kontonummer, Monat", "Kontonummer=integer; Monat=integer; Betrag=real", ""},
};

// Template directories lie under the shared data directory, one per level name.
QString levelDir(const QString& level)
{
    return QDir(test::shareDir()).filePath(level);
}

// "A=x; B=y" as pairs; a value may be empty.
QList<QPair<QString, QString>> pairs(const char* text)
{
    QList<QPair<QString, QString>> out;
    for (const QString& item : QString::fromUtf8(text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Items are cut at the first '=' only, so a type such as text(60) stays whole. Only the
        // ends are trimmed, so names with inner spaces such as "EG Identnummer" or "AfA Art" keep
        // them. Empty items are skipped, so an empty index text gives no pairs and no index is
        // checked.
        const int eq = item.indexOf(QLatin1Char('='));
        out.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
    }
    return out;
}

QStringList names(const QString& commaList)
{
    QStringList out;
    // Trimming and lower-casing let "Kontonummer, Monat" match the stored key whatever its spacing
    // or case.
    for (const QString& n : commaList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(n.trimmed().toLower());
    return out;
}

QStringList lowered(const QStringList& list)
{
    QStringList out;
    for (const QString& s : list)
        out.append(s.toLower());
    return out;
}

std::optional<TableDef> templateTable(const QString& level, const QString& table)
{
    // An empty result means either that the directory cannot be opened read-only or that
    // readTableDef found no such table. The callers treat both as an absent table.
    Database db(levelDir(level), Database::Mode::ReadOnly);
    if (!db.isOpen())
        return std::nullopt;
    return readTableDef(db, table);
}

class TemplateLayout : public testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(TemplateLayout, HasItsFieldsKeyAndIndexesAtItsLevel)
{
    const LayoutCase& c = GetParam();
    const QString table = QString::fromUtf8(c.table);
    for (const QString& level : kLevels) {
        // The table must be absent from every other level, so the same name is never delivered by
        // two templates.
        if (level != QLatin1String(c.level)) {
            EXPECT_FALSE(templateTable(level, table)) << table.toStdString() << " also lies in " << level.toStdString();
        }
    }
    const auto def = templateTable(QString::fromUtf8(c.level), table);
    ASSERT_TRUE(def) << "missing at its level";

    // Key fields are compared in order, with both sides lower-cased.
    EXPECT_EQ(lowered(def->primaryKey), names(QString::fromUtf8(c.key)));
    // Copying records keeps auto numbers only when the first field carries them.
    if (const FieldDef* autoField = def->autoNumberField()) {
        // Only a table that has an auto-number field is checked here; tables without one pass this
        // step.
        EXPECT_EQ(def->fields.first().name, autoField->name) << "auto number is not the first field";
    }

    // A sized type such as "text(60)" requires FieldType::Text with size 60. Any other type, such
    // as "memo" or a bare "text", is compared with fieldTypeName of the field's type.
    static const QRegularExpression sized(QStringLiteral("^text\\((\\d+)\\)$"));
    for (const auto& [name, type] : pairs(c.fields)) {
        const FieldDef* f = def->field(name);
        // A missing field is reported and the loop goes on, so one run lists every missing field
        // rather than stopping at the first.
        if (!f) {
            ADD_FAILURE() << "field missing: " << name.toStdString();
            continue;
        }
        const auto m = sized.match(type);
        if (m.hasMatch()) {
            EXPECT_EQ(f->type, FieldType::Text) << name.toStdString();
            EXPECT_EQ(f->size, m.captured(1).toInt()) << name.toStdString();
        } else {
            EXPECT_EQ(fieldTypeName(f->type), type) << name.toStdString();
        }
    }

    for (const auto& [name, fields] : pairs(c.indexes)) {
        // Index names are matched without regard to case, but their fields must match in order.
        // B_Datum, for example, must be Art then Datum.
        const auto ix = std::find_if(def->indexes.begin(), def->indexes.end(),
                                     [&](const IndexDef& i) { return i.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (ix == def->indexes.end()) {
            ADD_FAILURE() << "index missing: " << name.toStdString();
            continue;
        }
        EXPECT_EQ(lowered(ix->fields), names(fields)) << name.toStdString();
    }
}

// Each instance is named after its table, so a table name that is not a valid test name, or one
// listed twice, would break the suite.
INSTANTIATE_TEST_SUITE_P(Ledger, TemplateLayout, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.table); });

// A template line is copied into a posting field by field, so the two
// layouts must not drift apart.
TEST(TemplateLayouts, BookingTemplatesKeepThePostingLayout)
{
    const auto posting = templateTable(QStringLiteral("start_jahr"), QStringLiteral("BUCHUNG"));
    const auto macro = templateTable(QStringLiteral("start_jahr"), QStringLiteral("MACRO"));
    ASSERT_TRUE(posting && macro);
    // The counts must match, and then the fields are compared pairwise with FieldDef's == at the
    // same position, so field order matters as well.
    ASSERT_EQ(macro->fields.size(), posting->fields.size());
    for (int i = 0; i < posting->fields.size(); ++i)
        EXPECT_TRUE(macro->fields[i] == posting->fields[i]) << posting->fields[i].name.toStdString();
}

// A period's postings of every kind are found through the date index: the
// VAT return of a month and the balances up to a date read what the period
// holds, not the whole year (B_Datum is led by Art and cannot serve them).
TEST(TemplateLayouts, APeriodOfPostingsIsReadThroughTheDateIndex)
{
    // The plan is taken from the empty template, so it depends on the declared indexes and not on
    // any data.
    Database db(levelDir(QStringLiteral("start_jahr")), Database::Mode::ReadOnly);
    ASSERT_TRUE(db.isOpen());
    const QVariantList june = {QStringLiteral("2009-06-01"), QStringLiteral("2009-06-30")};
    const struct {
        QString where;
        QVariantList binds;
    } periods[] = {
        {QStringLiteral("Datum BETWEEN ? AND ? ORDER BY rowid"), june},
        {QStringLiteral("(Datum IS NULL OR Datum <= ?)"), {QStringLiteral("2009-03-31")}},
    };
    for (const auto& period : periods) {
        QStringList plan;
        // In SQLite, each EXPLAIN QUERY PLAN row carries its plan text in the fourth column, which
        // is read with index 3. Together those texts must name the index BUCHUNG$B_Zeitraum.
        ASSERT_TRUE(db.forEachRow(QStringLiteral("EXPLAIN QUERY PLAN SELECT Soll, Haben, Brutto FROM BUCHUNG WHERE ")
                                      + period.where,
                                  period.binds, [&](const QSqlQuery& q) { plan << q.value(3).toString(); }));
        EXPECT_TRUE(plan.join(QLatin1Char(' ')).contains(QStringLiteral("BUCHUNG$B_Zeitraum")))
            << period.where.toStdString() << ": " << plan.join(QStringLiteral("; ")).toStdString();
    }
}

// Empty template tables are filled from these records, so a stray record would
// turn up in every company (a phantom company in MANDANT, a posting in a new
// year); only the currencies and the default number range are delivered.
TEST(TemplateLayouts, DeliverOnlyTheCurrenciesAndTheDefaultNumberRange)
{
    // Every table of kCases is counted in its own level: GELD must hold 2 records, Belegnr 1, and
    // every other table none.
    for (const LayoutCase& c : kCases) {
        Database db(levelDir(QString::fromUtf8(c.level)), Database::Mode::ReadOnly);
        ASSERT_TRUE(db.isOpen());
        const int count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(QString::fromUtf8(c.table))).toInt();
        const int expected = QByteArray(c.table) == "GELD" ? 2 : QByteArray(c.table) == "Belegnr" ? 1 : 0;
        EXPECT_EQ(count, expected) << c.table;
    }

    // The company state's defaults name currency 1 the national currency and 2 the euro.
    Database company(levelDir(QStringLiteral("start_mandant")), Database::Mode::ReadOnly);
    // Rows are read in Zaehler order, so the first row must be currency 1 and the second currency
    // 2.
    QSqlQuery geld = company.select(QStringLiteral("SELECT Zaehler, Kurzbezeichnung, Faktor, Teiler FROM GELD ORDER BY Zaehler"));
    ASSERT_TRUE(geld.next());
    EXPECT_EQ(geld.value(0).toInt(), 1);
    EXPECT_EQ(geld.value(1).toString(), QStringLiteral("DM"));
    EXPECT_DOUBLE_EQ(geld.value(2).toDouble(), 1.95583);
    // Teiler is false for currency 1. The euro row's Teiler is not checked.
    EXPECT_FALSE(geld.value(3).toBool());
    ASSERT_TRUE(geld.next());
    EXPECT_EQ(geld.value(0).toInt(), 2);
    EXPECT_EQ(geld.value(1).toString(), QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(geld.value(2).toDouble(), 1.0);

    // The default range: empty prefix, counter 0, switched on.
    Database year(levelDir(QStringLiteral("start_jahr")), Database::Mode::ReadOnly);
    // The single Belegnr record must have an empty Beleg, Nummer 0 and DeAktiv false; DeAktiv
    // false is what counts as switched on.
    QSqlQuery range = year.select(QStringLiteral("SELECT Beleg, Nummer, DeAktiv FROM Belegnr"));
    ASSERT_TRUE(range.next());
    EXPECT_TRUE(range.value(0).toString().isEmpty());
    EXPECT_EQ(range.value(1).toInt(), 0);
    EXPECT_FALSE(range.value(2).toBool());
}
