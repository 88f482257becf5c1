#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QSqlRecord;

namespace kx {

class Clock;

// How the company wizard is opened: a new company, the company picked in the
// chooser, the open company ("&Firmendaten"), or the open company on the page
// of the collective accounts or of the tax office.
enum class WizardMode { NewCompany = 0, EditChosen = 1, EditCurrent = 2, CollectiveAccounts = 3, TaxOffice = 4 };

// Page index (0 = "1. Seite") the wizard opens on.
int wizardStartPage(WizardMode mode);
// Chart and currency are chosen once, when the company is made.
inline bool chartChoiceEnabled(WizardMode mode) { return mode == WizardMode::NewCompany; }

// The federal states of the tax office in the order of the installation-wide
// setting (its index is stored in the start configuration).
const QStringList& federalStates();
// "Januar" .. "Dezember".
const QStringList& monthNames();

// The public search page for tax office numbers; the settings store may name
// another one (section "Internet", value "Finanzamtsuche").
inline const QString kTaxOfficeSearchAddress =
    QStringLiteral("https://www.bzst.de/DE/Service/GemFAI/gemfai_node.html");
inline const QString kTaxOfficeSearchSection = QStringLiteral("Internet");
inline const QString kTaxOfficeSearchValue = QStringLiteral("Finanzamtsuche");

inline const QString kStartDateError =
    QStringLiteral("Das Startdatum der Buchhaltung (Geschäftsjahr)\nwurde nicht richtig ausgewählt!");
inline const QString kNoCollectiveAccount = QStringLiteral("0 = keine Zuordnung");

// The text fields of MANDANT the wizard edits, in page and tab order.
const QStringList& companyTextFields();

// The wizard's values of one company, apart from the record's own
// bookkeeping (key, directory, year) which the wizard never edits.
struct CompanyForm {
    QMap<QString, QString> text;    // companyTextFields() -> value
    int ustArt = 0;                 // 0 accrual, 1 cash basis, 2 no VAT
    int abArt = 0;                  // 0 balance sheet, 1 cash-basis accounts
    QString chart;                  // display name, "SKR 03"; empty: none
    bool euro = true;               // "Buchhaltung in Euro" (new company only)
    bool calendarYear = true;       // "Geschäftsjahr entspricht Kalenderjahr"
    int startMonth = 1;             // 1..12, used when !calendarYear
    int startYear = 0;
    // Passwords as stored (salted hashes); the wizard replaces them only
    // when the user typed into the field.
    QString passUser, passPruefer;
    int payables = 0;               // collective accounts of MANDANT.CFG
    int receivables = 0;
};

// Reads a MANDANT record into the form. The year shown is the year of
// Jahr_Start, else the company's first fiscal year, else the current one.
CompanyForm companyFormFromRecord(const QSqlRecord& mandant, std::optional<int> firstFiscalYear, int currentYear);

// Jahr_Start: the first of the chosen month (January for a calendar year) of
// the chosen year; an unreadable year falls back to 1 January of the current
// year. Nullopt when no date can be made: the caller shows kStartDateError.
std::optional<QDate> fiscalYearStart(bool calendarYear, int month, const QString& yearText, const Clock& clock);

// The record values the wizard writes (text fields, UST_Art, AB_Art,
// Kontenrahmen, Jahr_Start as ISO date, PASSUSER, PASSPRUEFER).
QMap<QString, QVariant> companyRecordValues(const CompanyForm& form, const QDate& jahrStart);

// The years offered for the first fiscal year: 1995 to 2010 as always, widened
// so that the company's year and the current year are both in the list.
QList<int> wizardYears(int shownYear, int currentYear);

// A password field typed into replaces the stored hash (empty text removes
// the password); an untouched field keeps it.
QString passwordAfterEdit(const QString& stored, bool edited, const QString& typed);

// Entries of a collective-account list: "0 = keine Zuordnung", then
// "number name". The account of an entry is the number before its first blank.
int accountOfEntry(const QString& entry);
// The entry to select for an account: its own, or the first account entry
// when the account is 0 or not listed.
int entryIndexForAccount(const QStringList& entries, int account);

} // namespace kx
