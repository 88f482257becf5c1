#pragma once
#include "evaluationperiod.h"

#include "books/chartsources.h"
#include "common/amount.h"
#include "common/sqlfragment.h"
#include "reportdata/printjob.h"

#include <QList>
#include <QString>
#include <optional>

namespace kx {

class Database;
class ErrorList;
class Progress;
struct PeriodConversion;

// The balance list ("Saldenliste"): every account's carry-forward into a
// period, the period's debit and credit and the resulting balance, read
// from the period balances B_VSaldo, B_Soll, B_Haben, B_Saldo of KONTEN.

inline const QString kBalanceListCaption = QStringLiteral("Saldenliste");
inline const QString kBalanceListReportFile = QStringLiteral("SALDEN.LST");
inline constexpr int kBalanceListPrintKind = 2;

// "Kontenauswahl:" with its ranges: balanceListPresets() of accounts/accountgroups.h.

enum class BalanceListFilter {
    None,
    WithBalance,         // "nur Konten mit Saldo anzeigen"
    WithBalanceOrCarry,  // "nur Konten mit EB oder Saldo" (wins over the other)
};

enum class BalanceListOrder { Kontonummer, Kontobezeichnung, Saldenvortrag, Soll, Haben, Saldo };
const QStringList& orderNames(); // "nach Kontonummer", ...
QString orderColumn(BalanceListOrder order);

// What the list shows of the computed balances. The range comes as typed:
// a text that is no whole number gives no rows.
struct BalanceListRequest {
    QString fromText = QStringLiteral("0");
    QString toText = QStringLiteral("1000000");
    BalanceListFilter filter = BalanceListFilter::None;
    BalanceListOrder order = BalanceListOrder::Kontonummer;
};

// The query on KONTEN with the range bound as numbers; nothing when a range
// text is not a whole number.
std::optional<SqlFragment> balanceListQuery(const BalanceListRequest& request);

struct BalanceListRow {
    qint64 kontonummer = 0;
    QString kontobezeichnung;
    Amount vSaldo, soll, haben, saldo; // B_VSaldo, B_Soll, B_Haben, B_Saldo
    int ebene0 = 0, ebene1 = 9999, ebene2 = 9999, ebene3 = 9999;
};

// The rows of the list; empty for a range that is not numeric; nothing
// (and *error) on a database failure.
std::optional<QList<BalanceListRow>> readBalanceList(Database& year, const BalanceListRequest& request,
                                                     QString* error);

// "&Auswertung starten", before the list is read: the period balances of every account of the
// year from all postings (no limits for the whole fiscal year), converted
// into the other currency when convert is given. False when cancelled or
// on a database error (year.lastError()).
bool computeBalanceListBalances(Database& year, const EvaluationPeriod& period, qint64 receivablesCollective,
                                qint64 payablesCollective, const PeriodConversion* convert, ErrorList& errors,
                                Progress& progress);

// The print values of one account ("KONTO.KLASSE", "KONTO.ART",
// "KONTO.EB_SOLL", "KONTO.EB_HABEN", "KONTO.SALDO_SOLL", "KONTO.SALDO_HABEN").
struct AccountPrintValues {
    QString klasse, art, ebSoll, ebHaben, saldoSoll, saldoHaben;
    friend bool operator==(const AccountPrintValues&, const AccountPrintValues&) = default;
};
AccountPrintValues accountPrintValues(qint64 kontonummer, int ebene0, bool creditNatured, Amount vSaldo,
                                      Amount saldo);
// The same for a KONTEN row, its nature from its levels.
AccountPrintValues accountPrintValues(const BalanceListRow& row);
void setAccountPrintValues(NameList& names, const AccountPrintValues& values);

// The carry-forward and the balance of a row each in the column its sign
// and the account's nature give it, as amounts (the other column 0): the
// values behind KONTO.EB_SOLL .. KONTO.SALDO_HABEN.
struct AccountColumnAmounts {
    Amount ebSoll, ebHaben, saldoSoll, saldoHaben;
};
AccountColumnAmounts accountColumnAmounts(const BalanceListRow& row);

// Where an account's sums go. A collective account stands in the general
// ledger for its personal accounts, whatever its own level says; the
// personal accounts (Ebene0 4 and 5) are summed apart, so no movement is
// counted twice.
enum class BalanceListPart { GeneralLedger, Debtors, Creditors };
BalanceListPart balanceListPartOf(const BalanceListRow& row, const CollectiveAccounts& collectives);

// The sums of one part as the printed columns show them: the carry-forward
// and the balance split by each account's nature ("EB-Werte", "Saldo"),
// the period's turnover ("Verkehrszahlen").
struct BalanceListSums {
    int accounts = 0;
    Amount ebSoll, ebHaben, soll, haben, saldoSoll, saldoHaben;
    // Debit equals credit in each of the three column pairs.
    bool balanced() const { return ebSoll == ebHaben && soll == haben && saldoSoll == saldoHaben; }
    friend bool operator==(const BalanceListSums&, const BalanceListSums&) = default;
};

// The totals under the list. The general ledger balances when the list
// holds all of its accounts: every posting moves the same amount on both
// sides, and a personal account's movement reaches its collective account.
// notes (German) name a collective account that is not the sum of its
// personal accounts, and why.
struct BalanceListTotals {
    BalanceListSums generalLedger, debtors, creditors;
    QStringList notes;
};

// listed: the rows of the list; allAccounts: every account of the year,
// for comparing each collective account with all of its personal accounts;
// collectives: the company's (0: none).
BalanceListTotals balanceListTotals(const QList<BalanceListRow>& listed, const QList<BalanceListRow>& allAccounts,
                                    const CollectiveAccounts& collectives);
// The same, reading every account of the year for the comparison; nothing
// (and *error) on a database failure.
std::optional<BalanceListTotals> readBalanceListTotals(Database& year, const QList<BalanceListRow>& listed,
                                                       const CollectiveAccounts& collectives, QString* error);

// The print job of SALDEN.LST (kind 2): the listed accounts as the dataset,
// each record with its account's print values, and the totals as the
// variables "SALDEN.SACHKONTEN_ANZAHL", "SALDEN.SACHKONTEN_EB_SOLL" …
// "SALDEN.SACHKONTEN_SALDO_HABEN" (likewise DEBITOREN, KREDITOREN) and
// "SALDEN.HINWEIS" (the notes, one a line). Nothing (and *error) when the
// range is not numeric or the job cannot be built.
std::optional<PrintJob> balanceListPrintJob(const ReportContext& context, const BalanceListRequest& request,
                                            const CollectiveAccounts& collectives, QString* error);

} // namespace kx
