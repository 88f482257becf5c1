#include "vatreturn.h"

#include "vatcorrection.h"
#include "vatlinequestion.h"

#include "accounts/creditnature.h"
#include "common/errorlist.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "store/database.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace kx {

namespace {

// `line` is the account's UST-POS and `function` its Funktion; creditNatured is derived from
// Ebene0..Ebene2.
struct Account {
    qint64 number = 0;
    QString name;
    int ebene0 = 0;
    bool creditNatured = false;
    int line = 0;
    int function = 0;
};

struct Posting {
    qint64 soll = 0;
    qint64 haben = 0;
    qint64 ustSoll = 0;
    qint64 ustHaben = 0;
    // A stored 0 differs from an empty field.
    bool ustSollZero = false;
    bool ustHabenZero = false;
    Amount netto;
    Amount ustBetrag;
    int key = 0;
    bool hasKey = false;
    int art = 0;
    bool settled = false; // USTAbgerechnet
    qint64 number = 0;
    qint64 row = 0; // rowid, for the correction window
    QVariant datum; // read as a date only where it is needed

    QDate date() const { return QDate::fromString(datum.toString().left(10), Qt::ISODate); }
};

Amount amountOf(const QVariant& v) { return v.isNull() ? Amount() : Amount::fromDouble(v.toDouble()); }

// a · num / den on the exact decimal, to the nearest millionth (halves away
// from zero); callers round the result to cents.
Amount scaled(Amount a, qint64 num, qint64 den)
{
    // The product is formed in 128 bits so that units × num cannot overflow. Rounding: p = 5, den
    // = 2 gives 3, and p = -5 gives -3.
    const __int128 p = __int128(a.units()) * num;
    const __int128 half = den / 2;
    const __int128 q = p >= 0 ? (p + half) / den : (p - half) / den;
    return Amount::fromWideUnits(q);
}

Amount cents(Amount a) { return a.round(2); }

// The value goes through double for display only, after it has been rounded to cents.
QString twoDecimals(Amount a) { return QString::number(a.round(2).toDouble(), 'f', 2); }

class Computation {
public:
    Computation(Database& db, const VatReturnRequest& request, ErrorList& errors, UserQuestions& ui)
        : db_(db), request_(request), errors_(errors), ui_(ui)
    {
    }

    // Accounts are keyed by number and MWST rates map to their IST account. The MWST table is read
    // only if the accounts were read, and an error text is written only when `error` is given.
    bool loadTables(QString* error)
    {
        const bool accountsRead = db_.forEachRow(
            QStringLiteral("SELECT Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, \"UST-POS\", Funktion FROM KONTEN"),
            {}, [&](const QSqlQuery& q) {
                Account a;
                a.number = q.value(0).toLongLong();
                a.name = q.value(1).toString();
                a.ebene0 = q.value(2).toInt();
                a.creditNatured = isCreditNatured(a.ebene0, q.value(3).toInt(), q.value(4).toInt());
                a.line = q.value(5).toInt();
                a.function = q.value(6).toInt();
                accounts_.insert(a.number, a);
            });
        const bool keysRead = accountsRead && db_.forEachRow(QStringLiteral("SELECT MwSt_Satz, IST_Steuerkonto FROM MWST"), {},
                                                             [&](const QSqlQuery& q) {
                                                                 cashBasisAccounts_.insert(q.value(0).toInt(),
                                                                                           q.value(1).toLongLong());
                                                             });
        if (!keysRead && error)
            *error = db_.lastError();
        return keysRead;
    }

    // One posting, once or (with both tax accounts) twice.
    void process(const Posting& p)
    {
        // A first pass that ends with f == 3 (both tax accounts) booked the Haben tax account, so
        // a second pass books the Soll one. The second pass always clears `second`, so there are
        // never more than two passes.
        int f = 0;
        bool second = false;
        do {
            f = processPass(p, second);
            second = !second && f == 3;
        } while (second);
    }

    VatReturnTables tables;

private:
    const Account* account(qint64 number) const
    {
        const auto it = accounts_.constFind(number);
        return it == accounts_.cend() ? nullptr : &*it;
    }

    QString postingText(const Posting& p) const
    {
        return QString::number(p.number) + QStringLiteral(" vom ") + shortDateText(p.date());
    }

    // The correction window: the user may fix the posting's tax account;
    // the run goes on with the posting as read.
    void askCorrection(const Posting& p) { ui_.ask(vatCorrectionQuestion(p.number, p.row)); }

    // The line of a tax account without a usable one, asked once per
    // account and run and stored into its UST-POS.
    int askLine(qint64 number)
    {
        // An account the user has declined is not asked about again in this run and gives no line.
        if (declined_.contains(number))
            return 0;
        Account& a = accounts_[number];
        const int line = askVatLine(ui_, a.number, a.name);
        if (line == 0) {
            declined_.insert(number);
            return 0;
        }
        // If storing the line fails, the error is logged but the line is still used for the rest
        // of the run.
        Transaction t(db_);
        const bool stored = t.isActive() &&
                            db_.exec(QStringLiteral("UPDATE KONTEN SET \"UST-POS\" = ? WHERE Kontonummer = ?"),
                                     {line, number}) &&
                            t.commit();
        if (!stored)
            errors_.add(QStringLiteral("USt-Pos des Kontos ") + QString::number(number) +
                        QStringLiteral(" konnte nicht gespeichert werden: ") + db_.lastError());
        // The in-memory account takes the line, so later postings on it use the line without
        // asking again.
        a.line = line;
        return line;
    }

    bool creditNatured(qint64 number)
    {
        if (const Account* a = account(number))
            return a->creditNatured;
        // An unknown account is logged and treated as not credit-natured.
        errors_.add(QStringLiteral("Kontonr:") + QString::number(number) + QStringLiteral(" nicht gefunden ?!?!"));
        return false;
    }

    // Returns the side marker f the pass ended with.
    int processPass(const Posting& p, bool second)
    {
        int f = 0;
        qint64 positioned = 0; // the account the evaluation stands on
        int line = 0;
        int function = 0;
        // The second pass always stands on the Soll tax account with f = 1.
        if (second) {
            positioned = p.ustSoll;
            f = p.ustSoll >= 1 ? 1 : 0;
        } else {
            const Account* soll = account(p.soll);
            const Account* haben = account(p.haben);
            // Opening balances are no turnover.
            if ((soll && soll->ebene0 == 3) || (haben && haben->ebene0 == 3))
                return 0;
            if (p.ustSoll >= 1) {
                positioned = p.ustSoll;
                f = 1;
            }
            // f is 1 for a Soll tax account, 2 for a Haben one and 3 for both; with both,
            // positioned ends on the Haben account.
            if (p.ustHaben >= 1) {
                positioned = p.ustHaben;
                f = f == 1 ? 3 : 2;
            }
            // Cash basis: tax still on the not-yet-due account of its key is
            // reported when the invoice is paid.
            if (request_.method == TaxationMethod::CashBasis && f >= 1) {
                const Account* tax = account(positioned);
                // A posting is skipped only when its tax account has no line of its own and is the
                // IST account of the posting's MWST key.
                if (tax && tax->line == 0 && p.hasKey) {
                    const auto key = cashBasisAccounts_.constFind(p.key);
                    if (key != cashBasisAccounts_.cend() && *key == positioned)
                        return 0;
                }
            }
        }

        if (f >= 1) {
            if (const Account* tax = account(positioned)) {
                line = tax->line;
                function = tax->function;
                // A tax-account line outside 1..100 is replaced by asking the user, which gives 0
                // if the user declines.
                if (line < 1 || line > 100)
                    line = askLine(positioned);
            } else {
                errors_.add(QStringLiteral("Kontonr:") + QString::number(positioned) +
                            QStringLiteral(" nicht gefunden ?!?!"));
            }
        } else if (!p.ustBetrag.isZero()) {
            // Tax without a tax account: a posting with a non-zero Art opens the correction
            // window. An Art-0 posting with an explicitly stored 0 account gets a logged error.
            // Any other posting opens the window.
            if (p.art != 0)
                askCorrection(p);
            else if (p.ustSollZero || p.ustHabenZero)
                errors_.add(QStringLiteral("WICHTIG: fehlerhaftes Umsatzsteuerkonto Buchung:") + postingText(p) +
                            QStringLiteral(" -> Buchung nochmals bearbeiten"));
            else
                askCorrection(p);
        }

        if (line < 0 || line > 100) {
            errors_.add(QStringLiteral("fehlerhafte USt-Pos im Steuerkonto:") + QString::number(positioned));
            line = 0;
        }

        // Fallback: the line is taken from the posting's own accounts.
        if (line == 0) {
            qint64 taken = 0; // whose line was taken, for the message
            // When both accounts carry a line, the Haben account's line wins, f becomes 2, and
            // differing lines also log a warning.
            if (f == 0) {
                const Account* soll = account(p.soll);
                const Account* haben = account(p.haben);
                const int d = soll ? soll->line : 0;
                const int h = haben ? haben->line : 0;
                if (d >= 1) {
                    f = 1;
                    function = soll->function;
                }
                if (h >= 1) {
                    f = 2;
                    function = haben->function;
                }
                // The credit account is the one the nature test reads,
                // whichever line is taken.
                positioned = p.haben;
                if (d >= 1 && h >= 1 && d != h) {
                    errors_.add(QStringLiteral("Warnung: zwei verschiedene USt-Positionen der Konten in Bu-Nr:") +
                                QString::number(p.number));
                    line = h;
                    taken = p.haben;
                } else if (h >= 1) {
                    line = h;
                    taken = p.haben;
                } else if (d >= 1) {
                    line = d;
                    taken = p.soll;
                }
            } else {
                // A tax account without a line falls back to the Soll account for f == 1 and to
                // the Haben account for f == 2 or 3.
                positioned = f == 1 ? p.soll : p.haben;
                taken = positioned;
                const Account* a = account(positioned);
                line = a ? a->line : 0;
                function = a ? a->function : 0;
            }
            if (line < 0 || line > 100) {
                errors_.add(QStringLiteral("fehlerhafte USt-Pos im Konto:") + QString::number(taken));
                line = 0;
            }
        }

        // Without a line the posting adds nothing. f is still returned, so a second pass can still
        // run for the Soll tax account.
        if (line < 1) {
            if (!cents(p.ustBetrag).isZero())
                errors_.add(QStringLiteral("MwSt konnte nicht ausgewertet werden :Buchung:") + postingText(p));
            return f;
        }

        Amount n = cents(p.netto);
        Amount t = cents(p.ustBetrag);

        // A tax-only posting that moved cash-basis tax to the regular account
        // when the invoice was paid: the base follows from the rate.
        if (request_.method == TaxationMethod::CashBasis && n.isZero() && !t.isZero() && p.settled) {
            const Account* a = account(positioned);
            if (line == 81)
                n = cents(scaled(t, 100, 19));
            else if (line == 50 || line == 51)
                n = cents(scaled(t, 100, 16));
            else if (line == 86)
                n = cents(scaled(t, 100, 7));
            else if (line == 35 && a && a->name.contains(QLatin1String("16")))
                n = cents(scaled(t, 100, 16));
        }

        int percent = 0;
        if (line == 81)
            percent = 19;
        else if (line == 50 || line == 51)
            percent = 16;
        else if (line == 86)
            percent = 7;
        if (percent) {
            const Amount expected = cents(scaled(n, percent, 100));
            const Amount diff = expected - t;
            if (diff > Amount::fromUnits(20'000) || diff < Amount::fromUnits(-20'000))
                errors_.add(QStringLiteral("Hinweis: USt-Different um ") + twoDecimals(diff) + QStringLiteral(" Buchung:") +
                            postingText(p));
        }

        const bool credit = creditNatured(positioned);

        int companion = 0;
        if (function == 3 || function == 5 || function == 9)
            companion = 67;
        else if (function == 6 || function == 7 || function == 10)
            companion = 61;

        // Reverse charge and intra-community acquisitions booked without tax:
        // the tax owed follows from the function's rate.
        if (function >= 1 && t.isZero()) {
            // For example, function 2 with a base of 1000.00 on a date in 2008 gives 190.00; the
            // same posting before 2007 gives 160.00.
            if (function == 8 || function == 9 || function == 10)
                t = cents(scaled(n, 16, 100));
            else if (function == 2 || function == 3 || function == 6)
                t = cents(scaled(n, p.date() < QDate(2007, 1, 1) ? 16 : 19, 100));
            else if (function == 4 || function == 5 || function == 7)
                t = cents(scaled(n, 7, 100));
        }

        // A credit-natured account adds on the Haben side and subtracts on the Soll side; a
        // debit-natured account does the reverse.
        const bool positive = (credit && f != 1) || (!credit && f == 1);
        if (!positive) {
            n = -n;
            t = -t;
        }
        // Index 100 is reachable here, so the arrays need at least 101 entries, the size that
        // finishVatReturnTables relies on.
        tables.base[size_t(line)] += n;
        tables.tax[size_t(line)] += t;
        if (companion) {
            tables.base[size_t(companion)] += n;
            tables.tax[size_t(companion)] += t;
        }
        return f;
    }

    Database& db_;
    const VatReturnRequest& request_;
    ErrorList& errors_;
    UserQuestions& ui_;
    QHash<qint64, Account> accounts_;
    QHash<int, qint64> cashBasisAccounts_; // key -> IST_Steuerkonto
    QSet<qint64> declined_;
};

// The column order must match the SELECT in computeVatReturn exactly.
Posting postingOf(const QSqlQuery& q)
{
    Posting p;
    p.soll = q.value(0).toLongLong();
    p.haben = q.value(1).toLongLong();
    p.ustSoll = q.value(2).toLongLong();
    p.ustHaben = q.value(3).toLongLong();
    // The flag is set only for a non-NULL value that equals 0.
    p.ustSollZero = !q.value(2).isNull() && q.value(2).toDouble() == 0;
    p.ustHabenZero = !q.value(3).isNull() && q.value(3).toDouble() == 0;
    p.netto = amountOf(q.value(4));
    p.ustBetrag = amountOf(q.value(5));
    // A NULL MwSt means there is no key, so key 0 still counts as a real key when hasKey is true.
    p.hasKey = !q.value(6).isNull();
    p.key = q.value(6).toInt();
    p.art = q.value(7).toInt();
    p.settled = q.value(8).toBool();
    p.number = q.value(9).toLongLong();
    p.datum = q.value(10);
    p.row = q.value(11).toLongLong();
    return p;
}

// Only the listed lines' bases go through cut(0); their taxes are left as they are.
void truncate(VatReturnTables& v, std::initializer_list<int> lines)
{
    for (int l : lines)
        v.base[size_t(l)] = v.base[size_t(l)].cut(0);
}

} // namespace

void finishVatReturnTables(VatReturnTables& v)
{
    for (size_t i = 0; i < 100; ++i) {
        v.secondTax[i] = v.tax[i];
        v.secondBase[i] = v.base[i];
    }
    v.secondTax[100] = Amount();
    v.secondBase[100] = Amount();
    auto& N = v.base;
    auto& T = v.tax;
    auto& S = v.sums;
    truncate(v, {41, 44, 49, 43, 48, 51, 81, 86});
    N[35] += N[36];
    truncate(v, {35, 77, 76, 91});
    N[91] = -N[91];
    truncate(v, {89, 97, 93, 95, 94, 42, 60, 45});
    T[36] += T[35];
    T[80] += T[76];
    T[98] += T[95];
    T[96] += T[94];
    S.fill(Amount());
    // S[1] is the output tax over the regular and folded lines; S[5], S[10], S[15] and S[20] build
    // on it in order.
    S[1] = T[51] + T[81] + T[86] + T[36] + T[80] + T[97] + T[89] + T[93] + T[98] + T[96];
    truncate(v, {52, 73, 84});
    T[53] += T[52];
    T[74] += T[73];
    T[85] += T[84];
    S[5] = T[53] + S[1] + T[74] + T[85] + T[65];
    // The input-tax lines are subtracted from the total output tax here.
    S[10] = S[5] - T[66] - T[61] - T[62] - T[67] - T[63] - T[64] - T[59];
    S[15] = T[69] + S[10];
    T[39] = -T[39];
    S[20] = S[15] - T[39];
    T[83] = S[20];
}

std::optional<VatReturnResult> computeVatReturn(Database& year, const VatReturnRequest& request, ErrorList& errors,
                                                UserQuestions& ui, Progress& progress, QString* error)
{
    // Every run starts a fresh error list under its own headline.
    errors.clear();
    errors.add(QStringLiteral("Umsatzsteuervoranmeldung:"));
    errors.add(QStringLiteral("========================="));

    Computation run(year, request, errors, ui);
    if (!run.loadTables(error))
        return std::nullopt;

    QString where;
    QVariantList binds;
    if (request.range) {
        // ISO dates compare as text.
        where = QStringLiteral(" WHERE Datum BETWEEN ? AND ?");
        binds = {request.range->first.toString(Qt::ISODate), request.range->last.toString(Qt::ISODate)};
    }
    // The count serves only for the progress percentage, but a failed count still ends the run.
    const qint64 total = year.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG") + where, binds).toLongLong();
    if (year.failed()) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }

    progress.setHeadline(QStringLiteral("Umsatzsteuer wird berechnet ..."));
    progress.setPercent(0);
    VatReturnResult result;
    const bool read = year.forEachRow(
        QStringLiteral("SELECT Soll, Haben, USTSollKonto, USTHabenKonto, Netto, USTBetrag, MwSt, Art, USTAbgerechnet, "
                       "Buchungsnummer, Datum, rowid FROM BUCHUNG") +
            where + QStringLiteral(" ORDER BY rowid"),
        binds, [&](const QSqlQuery& q) {
            run.process(postingOf(q));
            // Progress and cancellation are checked only every 256 postings; returning false stops
            // forEachRow, and `aborted` tells that apart from a read failure.
            if (++result.postings % 256 == 0) {
                progress.setStep(result.postings, total);
                if (progress.cancelled()) {
                    result.aborted = true;
                    return false;
                }
            }
            return true;
        });
    if (!read && !result.aborted) {
        if (error)
            *error = year.lastError();
        return std::nullopt;
    }
    // A last step shows the final count, including when the run was cancelled.
    progress.setStep(result.postings, total);

    result.tables = run.tables;
    // The tables are finished even after a cancellation, so an aborted result holds the sums of
    // the postings read so far.
    finishVatReturnTables(result.tables);
    result.payable = result.tables.tax[83];
    return result;
}

} // namespace kx
