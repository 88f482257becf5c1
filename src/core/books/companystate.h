#pragma once
#include "chartsources.h"

#include "common/taxationmethod.h"

#include <QString>

namespace kx {

// The posting-window options kept with the start configuration; their
// meaning belongs to the posting window, the data session only stores them.
struct PostingWindowOptions {
    bool tableBelow = false;        // table of postings below the entry fields
    bool maximised = false;         // posting window always maximised
    bool maskEmptied = true;        // mask emptied after a posting
    bool showBothCurrencies = false; // stored inverted as "show only one currency"
    bool startInDocumentDate = false;
    bool textFromAccountNames = false;
};

// The tax-adviser export settings of a company's MANDANT.CFG (lines 3 to 9).
struct AdviserExportSettings {
    QString targetDir;        // empty: the removable-media directory (the user's home)
    QString dfvMark;          // "DFV-Kennzeichen"
    QString dataCarrierNo;    // "Datenträgernr."
    int accountingNo = 0;     // "Abrechnungsnr.", raised after every export
    QString adviserNo;        // "Beraternr."
    QString clientNo;         // "Mandantennr."
    QString adviserName;      // "Beratername"
};

// Which company and year are open and the values every rule reads about
// them. Owned by the running program and handed to whoever needs it; only the
// data session, the companies and the fiscal years write it.
struct CompanyState {
    QString Programmverzeichnis;   // P
    QString Tempverzeichnis;       // T
    QString Mandantverzeichnis;    // M, full path
    QString Jahrverzeichnis;       // J, full path
    int AktMandant = 0;            // key `Mandant` of MANDANT
    int AktJahr = 0;               // `Buchungsjahr` of BU_JAHR
    QString MandantName;           // Firmenanzeige
    int AktUstArt = 0;             // 0 accrual, 1 cash basis, 2 no VAT: read it through taxationMethod()
    int AktAbArt = 0;              // 0 balance sheet, 1 cash-basis accounts
    bool EuroJahr = true;
    int WaehrungLand = 1;
    int WaehrungEuro = 2;
    int Buchungswaehrung = 2;
    int SammelkontoVerbindlichkeiten = 0;
    int SammelkontoForderungen = 0;
    bool Passwortschutz = false;
    int Nachkommastellen = 2;
    QString Zahlenformat = QStringLiteral("###,###,###,###,##0.00");

    PostingWindowOptions posting;
    int land = -1;                 // federal state index of the tax office, -1: none chosen
    QString userMasterPassword;    // salted hash, empty: none
    QString auditorMasterPassword; // salted hash, empty: none
    bool reservedFlag = false;     // line 17 of the start configuration, written as read
    AdviserExportSettings adviserExport;

    // Set at start and by a company configuration without currencies: the
    // currency settings are shown at the next opening of a company.
    bool currencySettingsPending = true;

    // The open year's amounts are in euro or in the national currency.
    void recomputeBookCurrency() { Buchungswaehrung = EuroJahr ? WaehrungEuro : WaehrungLand; }
    // The open company's taxation method as the state holds it.
    TaxationMethod taxationMethod() const { return taxationMethodOf(AktUstArt); }
    bool withoutVat() const { return taxationMethod() == TaxationMethod::NoVat; }
    CollectiveAccounts collectiveAccounts() const
    {
        return {.payables = SammelkontoVerbindlichkeiten, .receivables = SammelkontoForderungen};
    }

    // "ZEM-Kontorix 2009 V5.02 " - the base of every main-window caption.
    static QString Programmtitel();
    // Programmtitel + " [Mandant: " + MandantName + " Jahr: " + AktJahr + "]".
    QString caption() const;
    bool hasOpenYear() const;
};

inline constexpr double kProgramVersion = 5.02;
inline const QString kNationalCurrencyShort = QStringLiteral("DM");
inline const QString kEuroShort = QStringLiteral("EUR");

} // namespace kx
