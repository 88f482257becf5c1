#pragma once
#include <QStringList>

namespace kx {

// The "Sonderfunktion" list of an account; the stored Funktion code is the
// position in this list. Up to 2006 the full rate reads 16 %, from 2007 on
// 19 %, so codes 2, 3 and 6 always mean the full rate of the fiscal year and
// codes 8 to 10 always 16 %.
QStringList specialFunctionTexts(int fiscalYear);

} // namespace kx
