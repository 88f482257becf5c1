#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kx {

class SettingsStore;

// How the company wizard is opened: a new company, the company picked in the
// chooser, the open company ("&Firmendaten"), or the open company on the page
// of the collective accounts or of the tax office.
enum class WizardMode { NewCompany = 0, EditChosen = 1, EditCurrent = 2, CollectiveAccounts = 3, TaxOffice = 4 };

// Page index (0 = "1. Seite") the wizard opens on.
int wizardStartPage(WizardMode mode);
// Chart and currency are chosen once, when the company is made.
inline bool chartChoiceEnabled(WizardMode mode) { return mode == WizardMode::NewCompany; }


// The years offered for the first fiscal year: 1995 to 2010 as always,
// widened so that the company's year and the current year are in the list.
QList<int> wizardYears(int shownYear, int currentYear);

// The public search page for tax office numbers. The settings store may name
// another (section "Internet", value "Finanzamtsuche").
inline const QString kTaxOfficeSearchAddress =
    QStringLiteral("https://www.bzst.de/DE/Service/GemFAI/gemfai_node.html");
QString taxOfficeSearchAddress(const SettingsStore& settings);

// Passwords are never shown: the wizard's field stays empty and only text
// typed into it replaces the stored value (an emptied field removes it).
QString passwordForSave(const QString& stored, bool edited, const QString& typed);

// The year directory of a company's current fiscal year (P/MANn/<year>), for
// reading its accounts; empty when the company has no directory or year.
QString companyYearDirectory(const QString& programDir, int mandant);

} // namespace kx
