#pragma once
#include "postingrecord.h"

#include <QString>
#include <QStringList>

namespace kx {

class Database;

// A cash box cannot hold less than nothing: a posting that takes a cash
// account below zero is stored (the user may be catching up on a receipt),
// but the user is told so.
inline const QString kCashBelowZero = QStringLiteral("Der Kassenbestand wird negativ!");

// Whether an account is a cash box: a money account (Kontenart, Ebene2, 17)
// whose name has a word that starts or ends with "Kasse" ("Kasse",
// "Nebenkasse 1", "Portokasse", "Kassenbestand"). The charts keep cash and bank accounts in the same
// Kontenart; a bank may be overdrawn, so "Sparkasse" and "Bausparkasse" are
// no cash boxes.
bool isCashBoxAccount(int ebene2, const QString& name);

// The warnings for the cash boxes the stored posting lowered and that now
// stand below zero, one per account: kCashBelowZero and the account with
// its balance ("Der Kassenbestand wird negativ! Konto 1000 Kasse: -50,00").
// Read after the posting's transaction; empty when nothing is below zero
// or an account cannot be read.
QStringList cashBelowZeroWarnings(Database& year, const PostingRecord& stored);

} // namespace kx
