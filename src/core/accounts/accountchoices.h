#pragma once
#include <QList>
#include <QString>

namespace kx {

class Database;

// An entry of a choice list: the stored code and the text shown for it.
struct Choice {
    int code = 0;
    QString text;
};

// VAT keys of the year (MWST): MwSt_Satz shown by Name, in list order.
QList<Choice> vatKeyChoices(Database& year);
// Currencies of the company (GELD): Zaehler shown by Kurzbezeichnung. Older
// data sets may lack the table; the list is then empty.
QList<Choice> currencyChoices(Database& company);
// The same on a read-only connection of its own to the company directory.
QList<Choice> currencyChoicesOf(const QString& companyDir);

// Position of code in choices, -1 when absent.
int choiceIndex(const QList<Choice>& choices, int code);

} // namespace kx
