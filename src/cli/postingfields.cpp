/*
 * Maps a PostingRecord onto the named Fields the posting commands print. postingColumns derives
 * its column names from that same mapping, so names and columns stay in step. Zero integers and
 * unset optionals become null values, which print as JSON null or as empty text.
 */
#include "postingfields.h"

namespace kx::cli {

namespace {

QVariant number(qint64 v)
{
    // Zero counts as unset, so an account, split number or flag of 0 prints as null rather than 0.
    return v ? QVariant(v) : QVariant();
}

QVariant money(Amount a)
{
    return amountValue(a);
}

} // namespace

Fields postingFields(const PostingRecord& p)
{
    // This order is the order of the text output's lines and of the columns; jsonObject puts the
    // same fields into a QJsonObject, which sorts them by key.
    return {
        {QStringLiteral("BuchNr"), p.buchNr},
        {QStringLiteral("Buchungsnummer"), p.buchungsnummer},
        {QStringLiteral("BuchungsnummerSort"), p.buchungsnummerSort},
        {QStringLiteral("Datum"), p.datum},
        {QStringLiteral("Soll"), number(p.soll)},
        {QStringLiteral("Haben"), number(p.haben)},
        {QStringLiteral("Brutto"), money(p.brutto)},
        {QStringLiteral("Netto"), money(p.netto)},
        {QStringLiteral("USTBetrag"), money(p.ustBetrag)},
        {QStringLiteral("MwSt"), p.mwst ? QVariant(*p.mwst) : QVariant()},
        {QStringLiteral("USTSollKonto"), number(p.ustSollKonto)},
        {QStringLiteral("USTHabenKonto"), number(p.ustHabenKonto)},
        {QStringLiteral("Buchungstext"), p.buchungstext},
        {QStringLiteral("Kosten1"), p.kosten1},
        {QStringLiteral("Kosten2"), p.kosten2},
        {QStringLiteral("Splittnummer"), number(p.splittnummer)},
        {QStringLiteral("Art"), p.art},
        {QStringLiteral("Offen"), number(p.offen)},
        {QStringLiteral("OPAbgeschlossen"), number(p.opAbgeschlossen)},
        {QStringLiteral("USTAbgerechnet"), p.ustAbgerechnet},
        {QStringLiteral("Geld"), number(p.geld)},
        {QStringLiteral("Faktor"), p.faktor ? QVariant(*p.faktor) : QVariant()},
    };
}

QStringList postingColumns()
{
    QStringList names;
    // A default PostingRecord is used only for its field names; the values are discarded.
    for (const auto& [name, value] : postingFields(PostingRecord{}))
        names.append(name);
    return names;
}

} // namespace kx::cli
