#pragma once
#include "books/chartsources.h"
#include "common/amount.h"
#include "common/dates.h"
#include "common/userquestions.h"

#include <QList>
#include <optional>

namespace kx {

class Database;

// "Korrektur": a posting carries tax but no tax account. The question names
// the posting by its number in the text and by its row in `subject`; its
// buttons are "&weiter" and "&Abbruch", and either way the computation goes
// on with the posting as it was read.
Question vatCorrectionQuestion(qint64 buchungsnummer, qint64 row);
// The posting's row of such a question; nothing for any other question.
std::optional<qint64> vatCorrectionRowOf(const Question& q);

// A posting as the correction window lists it.
struct VatCorrectionRow {
    qint64 row = 0; // rowid
    QDate datum;
    QString buchungsnummer;
    QString buchungstext;
    qint64 soll = 0, haben = 0;
    Amount brutto, netto, ustBetrag;
    qint64 ustSollKonto = 0, ustHabenKonto = 0; // 0: empty
};

// The postings of the computation's period (none: the whole year) around
// `row`, in the order the computation reads them (rowid): up to
// `neighbours` before it, the row itself and up to `neighbours` after it.
// Nothing, with the database's text in *error, when they cannot be read.
std::optional<QList<VatCorrectionRow>> vatCorrectionRows(Database& year, const std::optional<DateRange>& range,
                                                         qint64 row, int neighbours, QString* error);

// Sets the tax account of the posting in `row`: only one of the two sides
// may carry one ("Aber nur UST-SOLL oder UST-HABEN, auf keinen Fall
// beides!!"), and it must be an account of the year. 0 leaves a side empty.
// The running balances of the old and the new tax account move with it
// (collectives: the company's, for the writer). False with a German text in
// *error when refused or not written; nothing changes then.
bool correctPostingTaxAccount(Database& year, qint64 row, qint64 ustSollKonto, qint64 ustHabenKonto,
                              const CollectiveAccounts& collectives, QString* error);

// The same two on a connection of their own to the year directory, opened
// for the one call: the correction window holds none while it waits for
// the user.
std::optional<QList<VatCorrectionRow>> vatCorrectionRowsOfYear(const QString& yearDir,
                                                               const std::optional<DateRange>& range, qint64 row,
                                                               int neighbours, QString* error);
bool correctPostingTaxAccountOfYear(const QString& yearDir, qint64 row, qint64 ustSollKonto, qint64 ustHabenKonto,
                                    const CollectiveAccounts& collectives, QString* error);

} // namespace kx
