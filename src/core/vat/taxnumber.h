#pragma once
#include <QString>

#include <optional>

namespace kx {

// Tax numbers of the German federal states in their two forms: the printed
// (regional) form the company keeps in `Steuernummer`, 10 or 11 digits with
// "/" between office, district and serial part, and the uniform 13-digit
// form the tax administration's records carry.
//
// Invariant: a converted 13-digit number always consists of digits only and
// matches the uniform pattern of the state it was made for; a conversion
// that does not fit gives no number (never a partly built one).

// The federal state list of the company editor, in its order; the index is
// what the installation's configuration stores.
enum class FederalState {
    BadenWuerttemberg = 0,
    Bayern,
    Berlin,
    Brandenburg,
    Bremen,
    Hamburg,
    Hessen,
    MecklenburgVorpommern,
    Niedersachsen,
    NordrheinWestfalen,
    RheinlandPfalz,
    Saarland,
    Sachsen,
    SachsenAnhalt,
    SchleswigHolstein,
    Thueringen,
    Oesterreich,
    Schweiz,
    Sonstiges,
};

// The state of a stored list index; none for an index outside the list.
std::optional<FederalState> federalStateOfIndex(int index);
// True for the 16 German states, the only ones with an ELSTER tax number.
bool hasGermanTaxNumber(FederalState state);
// The state's name as the company editor lists it.
QString federalStateName(FederalState state);

// The printed pattern of a state's tax number ("FF/BBB/UUUUP") and its
// 13-digit pattern ("23FF0BBBUUUUP"): F office, B district, U serial,
// P check digit, other digits fixed. Empty for a state without tax number.
QString printedTaxNumberPattern(FederalState state);
QString elsterTaxNumberPattern(FederalState state);

// Every digit of a text, in order (blanks, "/", "." and the like dropped).
QString taxNumberDigits(const QString& text);

// The 13-digit number from the stored tax number and the 4-digit tax-office
// number the way the return records need it: the last 8 digits are the
// district and serial part, the digits before them must be the end of the
// office number (Hessen writes its leading "0" in place of the "2"); Berlin
// numbers of exactly 8 digits need no office prefix. 0 when it does not fit.
qint64 elsterTaxNumberFromOffice(const QString& storedTaxNumber, int officeNumber);
// The same from the company's texts (`Steuernummer` as stored, `F_Finanznr`)
// as the records carry it: the decimal number, "0" when it does not fit.
QString elsterTaxNumberText(const QString& storedTaxNumber, const QString& officeNumberText);

// Printed → 13 digits for a state. Empty with a German text in `error` when
// the number does not have the state's printed form.
QString toElsterTaxNumber(const QString& printed, FederalState state, QString* error = nullptr);
// 13 digits → printed form of the state ("FF/BBB/UUUUP"); empty with a
// German text in `error` when the number is not one of the state's.
QString fromElsterTaxNumber(const QString& elster, FederalState state, QString* error = nullptr);
// True when the number, printed or in 13 digits, has a form of that state.
bool isValidTaxNumber(const QString& number, FederalState state);
// True when the number has the 13-digit form of any German state.
bool isValidElsterTaxNumber(const QString& elster);

// The openers' test of the tax-office number (F_Finanznr): trimmed, four
// characters, read as a non-zero number.
bool isValidTaxOfficeNumber(const QString& taxOfficeNumber);
// The tax number as the filing shows it: every "." becomes "/".
QString taxNumberForFiling(const QString& taxNumber);

// The tax-office number FA as a number: the trimmed text must be exactly
// four characters; its value read as a number, truncated. 0 when it is no
// office number (isValidTaxOfficeNumber refuses those before anything is
// built).
int taxOfficeNumber(const QString& officeNumberText);

// The text for a company without a German federal state.
QString missingFederalStateMessage(); // "Der Mandant ist nicht richtig eingestellt!" + line + "Wählen Sie das Land aus!"

} // namespace kx
