#include "balancelist.h"

#include "accounts/creditnature.h"
#include "posting/balances.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportnames.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

namespace {

// A balance counts as zero within 0.009, so a rounding rest never lists an account.
const QString kWithBalance = QStringLiteral("(B_Saldo<-0.009 or B_Saldo>0.009)");
const QString kWithBalanceOrCarry =
    QStringLiteral("(B_Saldo<-0.009 or B_Saldo>0.009 or B_VSaldo<-0.009 or B_VSaldo>0.009 )");

std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

int levelOf(const QVariant& v)
{
    return v.isNull() ? 9999 : v.toInt();
}

// Puts a value into the debit or the credit column by the account's nature.
void split(bool creditNatured, Amount value, QString& debit, QString& credit)
{
    const Amount v = value.round(2);
    const bool positive = v >= Amount();
    const QString text = reportDecimalText(positive ? v : -v);
    const bool toDebit = creditNatured ? !positive : positive;
    debit = toDebit ? text : QStringLiteral("0");
    credit = toDebit ? QStringLiteral("0") : text;
}

} // namespace

const QStringList& orderNames()
{
    static const QStringList names{QStringLiteral("nach Kontonummer"),   QStringLiteral("nach Kontobezeichnung"),
                                   QStringLiteral("nach Saldenvortrag"), QStringLiteral("nach Soll"),
                                   QStringLiteral("nach Haben"),         QStringLiteral("nach Kontosaldo")};
    return names;
}

QString orderColumn(BalanceListOrder order)
{
    switch (order) {
    case BalanceListOrder::Kontonummer:
        return QStringLiteral("Kontonummer");
    case BalanceListOrder::Kontobezeichnung:
        return QStringLiteral("Kontobezeichnung");
    case BalanceListOrder::Saldenvortrag:
        return QStringLiteral("B_VSaldo");
    case BalanceListOrder::Soll:
        return QStringLiteral("B_Soll");
    case BalanceListOrder::Haben:
        return QStringLiteral("B_Haben");
    case BalanceListOrder::Saldo:
        return QStringLiteral("B_Saldo");
    }
    return QStringLiteral("Kontonummer");
}

std::optional<SqlFragment> balanceListQuery(const BalanceListRequest& request)
{
    const auto from = wholeNumber(request.fromText);
    const auto to = wholeNumber(request.toText);
    if (!from || !to)
        return std::nullopt;
    QString sql = QStringLiteral("SELECT * FROM KONTEN  WHERE (Kontonummer>=? and Kontonummer<=?) ");
    if (request.filter == BalanceListFilter::WithBalanceOrCarry)
        sql += QStringLiteral(" AND ") + kWithBalanceOrCarry;
    else if (request.filter == BalanceListFilter::WithBalance)
        sql += QStringLiteral(" AND ") + kWithBalance;
    // Ties (equal balances) keep the account order, so a list never shuffles.
    sql += QStringLiteral(" ORDER BY ") + orderColumn(request.order);
    if (request.order != BalanceListOrder::Kontonummer)
        sql += QStringLiteral(", Kontonummer");
    return SqlFragment{sql, {*from, *to}};
}

std::optional<QList<BalanceListRow>> readBalanceList(Database& year, const BalanceListRequest& request,
                                                     QString* error)
{
    QList<BalanceListRow> rows;
    const auto query = balanceListQuery(request);
    if (!query)
        return rows;
    const bool ok = year.forEachRow(query->sql, query->binds, [&](const QSqlQuery& q) {
        const QSqlRecord r = q.record();
        BalanceListRow row;
        row.kontonummer = r.value(QStringLiteral("Kontonummer")).toLongLong();
        row.kontobezeichnung = r.value(QStringLiteral("Kontobezeichnung")).toString();
        row.vSaldo = Amount::fromDouble(r.value(QStringLiteral("B_VSaldo")).toDouble());
        row.soll = Amount::fromDouble(r.value(QStringLiteral("B_Soll")).toDouble());
        row.haben = Amount::fromDouble(r.value(QStringLiteral("B_Haben")).toDouble());
        row.saldo = Amount::fromDouble(r.value(QStringLiteral("B_Saldo")).toDouble());
        row.ebene0 = levelOf(r.value(QStringLiteral("Ebene0")));
        row.ebene1 = levelOf(r.value(QStringLiteral("Ebene1")));
        row.ebene2 = levelOf(r.value(QStringLiteral("Ebene2")));
        row.ebene3 = levelOf(r.value(QStringLiteral("Ebene3")));
        rows.append(row);
    });
    if (!ok) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    return rows;
}

bool computeBalanceListBalances(Database& year, const EvaluationPeriod& period, qint64 receivablesCollective,
                                qint64 payablesCollective, const PeriodConversion* convert, ErrorList& errors,
                                Progress& progress)
{
    // The whole fiscal year takes every posting of the year, also one dated
    // outside its bounds; a part of it puts what lies before into the carry-forward.
    const QDate start = period.wholeYear() ? QDate() : period.range.first;
    const QDate end = period.wholeYear() ? QDate() : period.range.last;
    return computePeriodBalances(year, {}, start, end, receivablesCollective, payablesCollective, errors, progress,
                                 nullptr, convert);
}

AccountPrintValues accountPrintValues(qint64 kontonummer, int ebene0, bool creditNatured, Amount vSaldo,
                                      Amount saldo)
{
    AccountPrintValues v;
    if (ebene0 == 4)
        v.klasse = QStringLiteral("Debitoren");
    else if (ebene0 == 5)
        v.klasse = QStringLiteral("Kreditoren");
    else
        v.klasse = QString::number(kontonummer).rightJustified(5, QLatin1Char('0')).left(2);
    v.art = creditNatured ? QStringLiteral("1") : QStringLiteral("0");
    split(creditNatured, vSaldo, v.ebSoll, v.ebHaben);
    split(creditNatured, saldo, v.saldoSoll, v.saldoHaben);
    return v;
}

AccountPrintValues accountPrintValues(const BalanceListRow& row)
{
    return accountPrintValues(row.kontonummer, row.ebene0, isCreditNatured(row.ebene0, row.ebene1, row.ebene2),
                              row.vSaldo, row.saldo);
}

void setAccountPrintValues(NameList& names, const AccountPrintValues& v)
{
    names.set(QStringLiteral("KONTO.KLASSE"), v.klasse);
    names.set(QStringLiteral("KONTO.ART"), v.art);
    names.set(QStringLiteral("KONTO.EB_SOLL"), v.ebSoll);
    names.set(QStringLiteral("KONTO.EB_HABEN"), v.ebHaben);
    names.set(QStringLiteral("KONTO.SALDO_SOLL"), v.saldoSoll);
    names.set(QStringLiteral("KONTO.SALDO_HABEN"), v.saldoHaben);
}

std::optional<PrintJob> balanceListPrintJob(const ReportContext& context, const BalanceListRequest& request,
                                            QString* error)
{
    const auto query = balanceListQuery(request);
    if (!query) {
        if (error)
            *error = QStringLiteral("Der Kontenbereich ist keine Kontonummer: von %1 bis %2")
                         .arg(request.fromText, request.toText);
        return std::nullopt;
    }
    ListJobRequest list;
    list.kind = kBalanceListPrintKind;
    list.projectFile = kBalanceListReportFile;
    list.dataset = ReportDataset{context.yearDirectory, query->sql, query->binds};
    list.perRecord = [](const QSqlRecord& r, NameList& names) {
        BalanceListRow row;
        row.kontonummer = r.value(QStringLiteral("Kontonummer")).toLongLong();
        row.vSaldo = Amount::fromDouble(r.value(QStringLiteral("B_VSaldo")).toDouble());
        row.saldo = Amount::fromDouble(r.value(QStringLiteral("B_Saldo")).toDouble());
        row.ebene0 = levelOf(r.value(QStringLiteral("Ebene0")));
        row.ebene1 = levelOf(r.value(QStringLiteral("Ebene1")));
        row.ebene2 = levelOf(r.value(QStringLiteral("Ebene2")));
        setAccountPrintValues(names, accountPrintValues(row));
    };
    return buildListJob(context, list, error);
}

} // namespace kx
