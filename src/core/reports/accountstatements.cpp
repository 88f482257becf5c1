#include "accountstatements.h"

#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/progress.h"
#include "posting/balances.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportnames.h"
#include "store/database.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <vector>

namespace kx {

namespace {

Amount round2(double v)
{
    return Amount::fromDouble(v).round(2);
}

// An account number typed as text; nothing for anything else.
std::optional<qint64> accountNumberOf(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// What a statement line reads of a posting.
struct PostingRow {
    qint64 soll = 0, haben = 0, ustSoll = 0, ustHaben = 0;
    QDate date;
    QString document, text;
    Amount netto, ust;
};

// One posting on one account's statement: for the collective accounts the
// account the line is built for is the posting's debtor (creditor).
struct PostingRef {
    int row;
    qint64 as;
};

// The lines of one posting on account n.
void appendLines(const PostingRow& p, qint64 n, bool vatSeparate, QList<StatementLine>& out)
{
    StatementLine line;
    line.date = p.date;
    line.document = p.document;
    line.text = p.text;
    if (n == p.soll || n == p.haben) {
        const bool debit = n == p.soll;
        const qint64 ownTax = debit ? p.ustSoll : p.ustHaben;
        const Amount amount = (n == ownTax || (!vatSeparate && ownTax == 0)) ? p.netto + p.ust : p.netto;
        line.counterAccount = debit ? p.haben : p.soll;
        (debit ? line.debit : line.credit) = amount.round(2);
        line.debitSide = debit;
        out.append(line);
        // The VAT booked on the other side, as a line of its own.
        const qint64 otherTax = debit ? p.ustHaben : p.ustSoll;
        if (vatSeparate && otherTax != 0) {
            StatementLine vat = line;
            vat.debit = vat.credit = Amount();
            vat.counterAccount = otherTax;
            vat.automatic = true;
            (debit ? vat.debit : vat.credit) = p.ust.round(2);
            out.append(vat);
        }
        return;
    }
    line.automatic = true;
    if (n == p.ustSoll) {
        line.counterAccount = p.haben;
        line.debit = p.ust.round(2);
        line.debitSide = true;
    } else {
        line.counterAccount = p.soll;
        line.credit = p.ust.round(2);
    }
    out.append(line);
}


const QString kOpeningHeadline = QStringLiteral("Kontosalden neu berechnet (Dialog)...");

} // namespace

StatementRange statementRangeOf(StatementSelection selection)
{
    switch (selection) {
    case StatementSelection::GeneralLedger: return {QStringLiteral("0"), QStringLiteral("9999")};
    case StatementSelection::Debtors: return {QStringLiteral("10000"), QStringLiteral("69999")};
    case StatementSelection::Creditors: return {QStringLiteral("70000"), QStringLiteral("99999")};
    default: return {};
    }
}

QString statementOrderColumn(StatementOrder order)
{
    switch (order) {
    case StatementOrder::Date: return QStringLiteral("Datum");
    case StatementOrder::CreditAccount: return QStringLiteral("Haben");
    case StatementOrder::DebitAccount: return QStringLiteral("Soll");
    case StatementOrder::Text: return QStringLiteral("Buchungstext");
    default: return QStringLiteral("BuchungsnummerSort");
    }
}

std::optional<StatementsResult> prepareAccountStatements(Database& year, const StatementRequest& request,
                                                         ErrorList& errors, Progress& progress, QString* error)
{
    const auto fail = [&](const QString& text) -> std::optional<StatementsResult> {
        if (error)
            *error = text;
        return std::nullopt;
    };

    // Opening balances: every posting before the period start, whatever the
    // scope, with the running balances' rule (collective accounts included).
    progress.setHeadline(kOpeningHeadline);
    BalanceBook book(request.receivablesCollective, request.payablesCollective);
    if (!book.load(year, BalanceFields::running()))
        return fail(year.lastError());
    book.clear();
    const QDate start = request.period.range.first;
    const QDate end = request.period.range.last;
    if (!request.period.wholeYear() && start.isValid()) {
        const qint64 total = year.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE Datum < ?"),
                                         {start.toString(Qt::ISODate)})
                                 .toLongLong();
        qint64 done = 0;
        bool cancelled = false;
        const bool read = year.forEachRow(
            QStringLiteral("SELECT ") + kPostingColumns + QStringLiteral(" FROM BUCHUNG WHERE Datum < ? ORDER BY BuchNr"),
            {start.toString(Qt::ISODate)}, [&](const QSqlQuery& q) {
                if (++done % 2000 == 0) {
                    progress.setStep(done, total);
                    if (progress.cancelled()) {
                        cancelled = true;
                        return false;
                    }
                }
                book.apply(postingValuesOf(q), BalanceBook::Direction::Forward, false, false, errors);
                return true;
            });
        if (!read)
            return fail(year.lastError());
        if (cancelled)
            return fail(QString());
    }
    if (request.storeOpeningBalances) {
        Transaction write(year);
        if (!write.isActive() || !year.exec(QStringLiteral("UPDATE KONTEN SET Anfangsbestand = 0")))
            return fail(year.lastError());
        for (auto it = book.accounts().cbegin(); it != book.accounts().cend(); ++it) {
            const Amount v = it->values[size_t(BalanceBook::Slot::Balance)];
            if (v != Amount() &&
                !year.exec(QStringLiteral("UPDATE KONTEN SET Anfangsbestand = ? WHERE Kontonummer = ?"),
                           {v.round(2).toDouble(), it.key()}))
                return fail(year.lastError());
        }
        if (!write.commit())
            return fail(year.lastError());
    }

    // The accounts of the range, in number order.
    StatementsResult result;
    QString accountSql = QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN");
    QVariantList accountBinds;
    std::optional<qint64> from, to;
    if (request.range) {
        from = accountNumberOf(request.range->from);
        to = accountNumberOf(request.range->to);
        if (!from || !to) {
            result.rangeRefused = true;
            return result;
        }
        accountSql += QStringLiteral(" WHERE Kontonummer BETWEEN ? AND ?");
        accountBinds << *from << *to;
    }
    accountSql += QStringLiteral(" ORDER BY Kontonummer");
    QHash<qint64, int> indexOf;
    if (!year.forEachRow(accountSql, accountBinds, [&](const QSqlQuery& q) {
            AccountStatement s;
            s.number = q.value(0).toLongLong();
            s.name = q.value(1).toString();
            if (const BalanceBook::Account* a = book.account(s.number)) {
                s.creditNatured = a->creditNatured;
                s.opening = a->values[size_t(BalanceBook::Slot::Balance)].round(2);
            }
            indexOf.insert(s.number, int(result.accounts.size()));
            result.accounts.append(s);
        }))
        return fail(year.lastError());

    // The postings, read once in the chosen order, handed to every selected
    // account they touch. The collective accounts also take every posting
    // of a debtor (creditor), after their own.
    const auto kindOf = [&book](qint64 k) {
        const BalanceBook::Account* a = book.account(k);
        return a ? a->ebene0 : -1;
    };
    const qint64 receivables = indexOf.contains(request.receivablesCollective) ? request.receivablesCollective : 0;
    const qint64 payables = indexOf.contains(request.payablesCollective) ? request.payablesCollective : 0;
    QStringList where;
    QVariantList binds;
    if (request.scope != StatementScope::All) {
        where << QStringLiteral("Art = ?");
        binds << (request.scope == StatementScope::Dialog ? 1 : 0);
    }
    if (from && receivables == 0 && payables == 0) {
        where << QStringLiteral("(Soll BETWEEN ? AND ? OR Haben BETWEEN ? AND ? OR USTSollKonto BETWEEN ? AND ? "
                                "OR USTHabenKonto BETWEEN ? AND ?)");
        for (int i = 0; i < 4; ++i)
            binds << *from << *to;
    }
    const QString sql = QStringLiteral("SELECT Soll, Haben, USTSollKonto, USTHabenKonto, Datum, Buchungsnummer, "
                                       "Buchungstext, Netto, USTBetrag FROM BUCHUNG")
                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
                        + QStringLiteral(" ORDER BY ") + statementOrderColumn(request.order) + QStringLiteral(", BuchNr");
    std::vector<PostingRow> rows;
    std::vector<std::vector<PostingRef>> own(size_t(result.accounts.size()));
    std::vector<PostingRef> ofDebtors, ofCreditors;
    const qint64 total = year.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")).toLongLong();
    qint64 read = 0;
    bool cancelled = false;
    if (!year.forEachRow(sql, binds, [&](const QSqlQuery& q) {
            if (++read % 2000 == 0) {
                progress.setStep(read, total);
                if (progress.cancelled()) {
                    cancelled = true;
                    return false;
                }
            }
            PostingRow p;
            p.soll = q.value(0).toLongLong();
            p.haben = q.value(1).toLongLong();
            p.ustSoll = q.value(2).toLongLong();
            p.ustHaben = q.value(3).toLongLong();
            p.date = QDate::fromString(q.value(4).toString().left(10), Qt::ISODate);
            p.document = q.value(5).toString();
            p.text = q.value(6).toString();
            p.netto = round2(q.value(7).toDouble());
            p.ust = round2(q.value(8).toDouble());
            const int row = int(rows.size());
            bool kept = false;
            qint64 seen[4] = {0, 0, 0, 0};
            int count = 0;
            for (qint64 k : {p.soll, p.haben, p.ustSoll, p.ustHaben}) {
                if (k == 0 || std::find(seen, seen + count, k) != seen + count)
                    continue;
                seen[count++] = k;
                if (const auto it = indexOf.constFind(k); it != indexOf.cend()) {
                    own[size_t(*it)].push_back({row, k});
                    kept = true;
                }
            }
            for (const auto& [collective, kind, list] :
                 {std::tuple{receivables, 4, &ofDebtors}, std::tuple{payables, 5, &ofCreditors}}) {
                if (collective == 0)
                    continue;
                if (kindOf(p.soll) == kind) {
                    list->push_back({row, p.soll});
                    kept = true;
                } else if (kindOf(p.haben) == kind) {
                    list->push_back({row, p.haben});
                    kept = true;
                }
            }
            if (kept)
                rows.push_back(std::move(p));
            return true;
        }))
        return fail(year.lastError());
    if (cancelled)
        return fail(QString());

    QList<AccountStatement> shown;
    for (qsizetype i = 0; i < result.accounts.size(); ++i) {
        AccountStatement s = result.accounts[i];
        std::vector<PostingRef> refs = own[size_t(i)];
        if (s.number == receivables)
            refs.insert(refs.end(), ofDebtors.begin(), ofDebtors.end());
        else if (s.number == payables)
            refs.insert(refs.end(), ofCreditors.begin(), ofCreditors.end());
        s.hasPostings = !refs.empty();
        if (!request.zeroAccounts && s.opening == Amount() && !s.hasPostings)
            continue;
        for (const PostingRef& ref : refs) {
            const PostingRow& p = rows[size_t(ref.row)];
            if (!request.period.wholeYear() && (p.date < start || (end.isValid() && p.date > end)))
                continue;
            appendLines(p, ref.as, request.vatSeparate, s.lines);
        }
        for (const StatementLine& l : std::as_const(s.lines)) {
            s.debitTotal += l.debit;
            s.creditTotal += l.credit;
        }
        s.newBalance = s.creditNatured ? s.opening - s.debitTotal + s.creditTotal
                                       : s.opening + s.debitTotal - s.creditTotal;
        shown.append(std::move(s));
    }
    result.accounts = std::move(shown);
    return result;
}

namespace {

// The records of the statements: one per line, an account without lines as
// one record that prints its header and footer only.
class StatementRecords : public ReportRecords {
public:
    explicit StatementRecords(const StatementsResult& statements) : statements_(statements) {}

    bool next() override
    {
        if (account_ < 0) {
            account_ = 0;
            line_ = 0;
        } else {
            ++line_;
        }
        while (account_ < statements_.accounts.size()) {
            const AccountStatement& s = statements_.accounts[account_];
            if (line_ < std::max<qsizetype>(1, s.lines.size())) {
                fill(s);
                return true;
            }
            ++account_;
            line_ = 0;
        }
        return false;
    }
    const NameList& names() const override { return names_; }
    QString error() const override { return {}; }
    bool detail() const override { return !statements_.accounts[account_].lines.isEmpty(); }

private:
    // The account's names once per account; each line adds its own.
    void accountNames(const AccountStatement& s)
    {
        accountNames_ = NameList();
        accountNames_.set(QStringLiteral("AUSZUG.KONTONUMMER"), QString::number(s.number));
        accountNames_.set(QStringLiteral("AUSZUG.KONTOBEZEICHNUNG"), s.name);
        accountNames_.set(QStringLiteral("AUSZUG.SALDO_ALT"), reportDecimalText(s.opening));
        accountNames_.set(QStringLiteral("AUSZUG.SOLL_SUMME"), reportDecimalText(s.debitTotal));
        accountNames_.set(QStringLiteral("AUSZUG.HABEN_SUMME"), reportDecimalText(s.creditTotal));
        accountNames_.set(QStringLiteral("AUSZUG.SALDO_NEU"), reportDecimalText(s.newBalance));
        // The column heads only over an account that has postings.
        const QStringList heads = {QStringLiteral("Datum"), QStringLiteral("Belegnummer"), QStringLiteral("Buchungstext"),
                                   QStringLiteral("Gegenkonto"), QStringLiteral("Auto"), QStringLiteral("Soll:"),
                                   QStringLiteral("Haben:")};
        const QStringList headNames = {QStringLiteral("DATUM"), QStringLiteral("BELEGNUMMER"), QStringLiteral("BUCHUNGSTEXT"),
                                       QStringLiteral("GEGENKONTO"), QStringLiteral("AUTO"), QStringLiteral("SOLL"),
                                       QStringLiteral("HABEN")};
        for (int i = 0; i < heads.size(); ++i)
            accountNames_.set(QStringLiteral("AUSZUG.KOPF_") + headNames[i], s.hasPostings ? heads[i] : QString());
        namedAccount_ = account_;
    }

    void fill(const AccountStatement& s)
    {
        if (namedAccount_ != account_)
            accountNames(s);
        names_ = accountNames_;
        StatementLine l;
        if (line_ < s.lines.size())
            l = s.lines[line_];
        names_.set(QStringLiteral("AUSZUG.DATUM"), l.date.isValid() ? l.date.toString(Qt::ISODate) : QString());
        names_.set(QStringLiteral("AUSZUG.BELEGNUMMER"), l.document);
        names_.set(QStringLiteral("AUSZUG.BUCHUNGSTEXT"), l.text);
        names_.set(QStringLiteral("AUSZUG.GEGENKONTO"), l.counterAccount ? QString::number(l.counterAccount) : QString());
        names_.set(QStringLiteral("AUSZUG.AUTO"), l.automatic ? QStringLiteral("X") : QString());
        const bool isLine = line_ < s.lines.size();
        names_.set(QStringLiteral("AUSZUG.SOLL"), isLine && l.debitSide ? reportDecimalText(l.debit) : QString());
        names_.set(QStringLiteral("AUSZUG.HABEN"), isLine && !l.debitSide ? reportDecimalText(l.credit) : QString());
    }

    const StatementsResult& statements_;
    qsizetype account_ = -1;
    qsizetype line_ = 0;
    qsizetype namedAccount_ = -1;
    NameList accountNames_;
    NameList names_;
};

} // namespace

std::optional<PrintJob> buildAccountStatementJob(const ReportContext& context, const StatementsResult& statements,
                                                 const QString& periodText, bool newPage, QString* error)
{
    auto company = companyNames(context, error);
    if (!company)
        return std::nullopt;
    company->set(QStringLiteral("ZEITRAUM"), periodText);
    PrintJob job;
    job.projectFile = kStatementProject;
    job.type = ProjectType::List;
    job.kind = printkind::Posting;
    job.variables = *company;
    job.groupStartsPage = newPage;
    // The job outlives this call: it keeps its own copy of the statements.
    const auto kept = std::make_shared<StatementsResult>(statements);
    job.openRecords = [kept]() -> std::unique_ptr<ReportRecords> {
        struct Owning : StatementRecords {
            std::shared_ptr<StatementsResult> data;
            explicit Owning(std::shared_ptr<StatementsResult> d) : StatementRecords(*d), data(std::move(d)) {}
        };
        return std::make_unique<Owning>(kept);
    };
    return job;
}

} // namespace kx
