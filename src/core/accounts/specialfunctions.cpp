/*
 * Builds the "Sonderfunktion" list whose positions are the stored Funktion codes. Both branches
 * give eight year-dependent entries followed by the same three 16 % entries, so the lists are
 * equally long and a code keeps its position across years.
 */
#include "specialfunctions.h"

namespace kx {

QStringList specialFunctionTexts(int fiscalYear)
{
    // Appended after the eight entries in both branches, at positions 8, 9 and 10, so a code
    // stored there reads 16 % in every fiscal year.
    const QStringList sixteen = {
        QStringLiteral("16% (Bau-) Leistungen §13b USt-Pos"),
        QStringLiteral("16 %(Bau-) Leistungen §13b USt-Pos 67 automatisch"),
        QStringLiteral("16% Innergemeinschaftlicher Erwerb §15 .. UST-Pos 61 automatisch"),
    };
    // Up to 2006 the full-rate entries at positions 2, 3 and 6 read 16 %, from 2007 on 19 %.
    // Example: code 2 reads "16% (Bau-) Leistungen §13b USt-Pos" for fiscalYear 2006 and "19%
    // (Bau-) Leistungen §13b USt-Pos" for 2007.
    if (fiscalYear < 2007)
        return QStringList{
                   QStringLiteral("keine Sonderfunktion (normal)"),
                   QStringLiteral("Umsatzsteuerkonto (nur Vor- oder Umsatzsteuer)"),
                   QStringLiteral("16% (Bau-) Leistungen §13b USt-Pos"),
                   QStringLiteral("16 %(Bau-) Leistungen §13b USt-Pos 67 automatisch"),
                   QStringLiteral("7% (Bau-) Leistungen §13b USt-Pos"),
                   QStringLiteral("7 %(Bau-) Leistungen §13b USt-Pos 67 automatisch"),
                   QStringLiteral("16% Innergemeinschaftlicher Erwerb §15 .. UST-Pos 61 automatisch"),
                   QStringLiteral("7% Innergemeinschaftlicher Erwerb §15 .. UST-Pos 61 automatisch"),
               }
               + sixteen;
    // Positions 0, 1, 4, 5 and 7 mean the same as in the earlier list, so only codes 2, 3 and 6
    // change their rate with the year.
    return QStringList{
               QStringLiteral("keine Sonderfunktion (normal)"),
               QStringLiteral("Umsatzsteuerkonto (nur Vor- oder Umsatzsteuer"),
               QStringLiteral("19% (Bau-) Leistungen §13b USt-Pos"),
               QStringLiteral("19 %(Bau-) Leistungen §13b USt-Pos 67 automatisch"),
               QStringLiteral("7% (Bau-) Leistungen §13b USt-Pos"),
               QStringLiteral("7 %(Bau-) Leistungen §13b USt-Pos 67 automatisch"),
               QStringLiteral("19% Innergemeinschaftlicher Erwerb §15 .. UST-Pos 61 automatisch"),
               QStringLiteral("7% Innergemeinschaftlicher Erwerb §15 .. UST-Pos 61 automatisch"),
           }
           + sixteen;
}

} // namespace kx
