#include "vatcorrection.h"

#include "store/database.h"

namespace kx {

namespace {

const QString kCaption = QStringLiteral("Korrektur");
const QString kOnlyOneSide = QStringLiteral("Aber nur UST-SOLL oder UST-HABEN, auf keinen Fall beides!!");

} // namespace

Question vatCorrectionQuestion(qint64 buchungsnummer, qint64 row)
{
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = kCaption;
    q.text = QStringLiteral("MwSt konnte nicht ausgewertet werden BuNr:") + QString::number(buchungsnummer) +
             QStringLiteral("\nGeben Sie bitte das Steuerkonto in den Feldern UST-SOLL oder UST-HABEN ein.\n") +
             kOnlyOneSide;
    q.buttons = {QStringLiteral("&weiter"), QStringLiteral("&Abbruch")};
    q.defaultButton = 0;
    q.cancelButton = 1;
    q.subject = row;
    return q;
}

std::optional<qint64> vatCorrectionRowOf(const Question& q)
{
    if (q.caption != kCaption || q.subject <= 0 || q.buttons.size() != 2)
        return std::nullopt;
    return q.subject;
}

bool correctPostingTaxAccount(Database& year, qint64 row, qint64 ustSollKonto, qint64 ustHabenKonto, QString* error)
{
    if (ustSollKonto != 0 && ustHabenKonto != 0) {
        *error = kOnlyOneSide;
        return false;
    }
    Transaction t(year);
    if (!t.isActive()) {
        *error = year.lastError();
        return false;
    }
    for (const qint64 account : {ustSollKonto, ustHabenKonto}) {
        if (account == 0)
            continue;
        const QVariant found =
            year.scalar(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE Kontonummer = ?"), {account});
        if (year.failed()) {
            *error = year.lastError();
            return false;
        }
        if (found.toLongLong() == 0) {
            *error = QStringLiteral("Das Konto %1 ist nicht angelegt.").arg(account);
            return false;
        }
    }
    // An empty side stays empty (NULL), as the posting window stores it.
    const auto side = [](qint64 account) { return account == 0 ? QVariant() : QVariant(account); };
    if (!year.exec(QStringLiteral("UPDATE BUCHUNG SET USTSollKonto = ?, USTHabenKonto = ? WHERE rowid = ?"),
                   {side(ustSollKonto), side(ustHabenKonto), row})) {
        *error = year.lastError();
        return false;
    }
    if (year.changes() != 1) {
        *error = QStringLiteral("Die Buchung ist nicht mehr vorhanden.");
        return false;
    }
    if (!t.commit()) {
        *error = year.lastError();
        return false;
    }
    return true;
}

} // namespace kx
