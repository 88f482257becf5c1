#include "carryforward.h"

#include "accountalignment.h"
#include "common/amount.h"
#include "common/errorlist.h"
#include "common/filterexpression.h"
#include "common/numbers.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "books/companystate.h"
#include "store/database.h"
#include "store/unitofwork.h"
#include "books/fiscalyears.h"
#include "posting/balances.h"
#include "posting/currencyconversion.h"
#include "posting/postingwriter.h"

#include <QDate>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

namespace {

QList<CarryAccountChoice> accountChoices(const QString& yearDir, const QString& condition)
{
    QList<CarryAccountChoice> out;
    Database j(yearDir, Database::Mode::ExistingOnly);
    const bool read = j.forEachRow(QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN WHERE ") + condition
                                       + QStringLiteral(" ORDER BY Kontonummer"),
                                   {}, [&out](const QSqlQuery& q) {
                                       out.append({q.value(0).toLongLong(), q.value(0).toString() + QLatin1Char(' ')
                                                                                + q.value(1).toString() + QLatin1Char(' ')});
                                   });
    return read ? out : QList<CarryAccountChoice>();
}

bool offers(const QList<CarryAccountChoice>& choices, qint64 account)
{
    return std::any_of(choices.begin(), choices.end(), [account](const CarryAccountChoice& c) { return c.Kontonummer == account; });
}

// The carried bits live in the header of the year's own file.
constexpr int kCarriedBits = kYearInEuro | kBalancesCarried | kOpenItemsCarried;

int carriedBits(Database& db, const QString& schema)
{
    return db.scalar(QStringLiteral("PRAGMA ") + quoteName(schema) + QStringLiteral(".user_version")).toInt() & kCarriedBits;
}

bool writeCarriedBits(Database& db, int bits)
{
    // A pragma takes no bound values; bits is a small number of our own.
    return db.exec(QStringLiteral("PRAGMA main.user_version = ") + QString::number(bits & kCarriedBits));
}

// Signed sum of the rounded period balances over the accounts of one kind
// (Ebene0 in [low, high]): credit-natured accounts add, the others subtract.
Amount signedSum(const BalanceBook& book, int low, int high)
{
    Amount sum;
    for (const BalanceBook::Account& a : book.accounts()) {
        if (a.ebene0 < low || a.ebene0 > high)
            continue;
        const Amount v = a.values[size_t(BalanceBook::Slot::Balance)].round(bookedDecimals);
        sum += a.creditNatured ? v : -v;
    }
    return sum;
}

// Amounts of the national currency converted into euro by the currency
// conversion (GELD's factor of the national currency, 5 places).
struct EuroConversion {
    CurrencyTable currencies;
    int national = 0;
    int euro = 0;
    Amount apply(Amount amount) const { return convertCurrency(currencies, euro, national, euro, amount).amount; }
};

// Nothing when GELD cannot be read or the national currency has no factor.
std::optional<EuroConversion> nationalToEuro(const CompanyState& state)
{
    Database m(state.Mandantverzeichnis, Database::Mode::ExistingOnly);
    std::optional<CurrencyTable> currencies = readCurrencyTable(m);
    if (!currencies)
        return std::nullopt;
    const Currency* national = currencies->find(state.WaehrungLand);
    if (!national || national->faktor == 0)
        return std::nullopt;
    return EuroConversion{std::move(*currencies), state.WaehrungLand, state.WaehrungEuro};
}

struct OpeningPosting {
    qint64 soll = 0;
    qint64 haben = 0;
    Amount amount;
    QString text;
};

// The status the carry-forward window reads: BU_JAHR's bits and the file's.
int nextYearStatus(const CompanyState& state)
{
    return repairCarriedStatus(state.Mandantverzeichnis, state.AktJahr + 1);
}

// BU_JAHR follows the year's file: bits are only ever added.
bool addStatusBits(const QString& companyDir, int year, int bits)
{
    Database m(companyDir, Database::Mode::ExistingOnly);
    Transaction t(m);
    return t.isActive()
           && m.exec(QStringLiteral("UPDATE BU_JAHR SET Status = COALESCE(Status, 0) | ? WHERE Buchungsjahr = ?"),
                     {bits, year})
           && t.commit();
}

} // namespace

QList<CarryAccountChoice> carryForwardAccounts(const QString& yearDir)
{
    return accountChoices(yearDir, QStringLiteral("Ebene0 = 3"));
}

QList<CarryAccountChoice> equityAccounts(const QString& yearDir)
{
    return accountChoices(yearDir, QStringLiteral("Ebene2 = 18"));
}

int carriedIntoYear(const QString& yearDir)
{
    if (yearDir.isEmpty() || !hasDatabase(yearDir))
        return 0;
    Database y(yearDir, Database::Mode::ReadOnly);
    return y.isOpen() ? carriedBits(y, QStringLiteral("main")) : 0;
}

int repairCarriedStatus(const QString& companyDir, int year)
{
    const auto record = findFiscalYear(companyDir, year);
    if (!record)
        return 0;
    const int carried = carriedIntoYear(fiscalYearDirectory(companyDir, year));
    if ((record->Status & carried) != carried)
        addStatusBits(companyDir, year, carried);
    return record->Status | carried;
}

bool warnIfCarriedBefore(const CompanyState& state, UserQuestions& ui)
{
    if (!(nextYearStatus(state) & kBalancesCarried))
        return false;
    ui.warning(kCarriedBeforeWarning);
    return true;
}

CarryForwardResult carryForward(const CompanyState& state, const CarryForwardOptions& options, UserQuestions& ui,
                                Progress& progress, ErrorList& errors)
{
    CarryForwardResult r;
    const int nextYear = state.AktJahr + 1;
    // Postings against no account would unbalance the new year.
    if (options.carryAccount <= 0 || options.equityAccount <= 0) {
        ui.error(kAccountsMissing);
        return r;
    }
    // The window offers these lists only; any other front end is held to them.
    if (!offers(carryForwardAccounts(state.Jahrverzeichnis), options.carryAccount)) {
        ui.error(QStringLiteral("Das Konto ") + QString::number(options.carryAccount)
                 + QStringLiteral(" ist kein Saldenvortragskonto (Kontoeinteilung 3)!"));
        return r;
    }
    if (!offers(equityAccounts(state.Jahrverzeichnis), options.equityAccount)) {
        ui.error(QStringLiteral("Das Konto ") + QString::number(options.equityAccount)
                 + QStringLiteral(" ist kein Konto für den Gewinn (Eigenkapital)!"));
        return r;
    }
    // Amounts of a year kept in euro are euros already; converting them again
    // would shrink every open item.
    if (options.toEuro && state.EuroJahr) {
        ui.error(kEuroOnlyFromNationalCurrency);
        return r;
    }
    if (!alignAccountsWithNextYear(state, progress).ok) {
        ui.error(QStringLiteral("Der Kontenabgleich mit dem Folgejahr ist fehlgeschlagen."));
        return r;
    }
    const QString nextDir = fiscalYearDirectory(state.Mandantverzeichnis, nextYear);
    if (nextDir.isEmpty()) {
        ui.warning(QStringLiteral("Legen Sie erst ") + QString::number(nextYear)
                       + QStringLiteral(" als Buchungsjahr an!"));
        return r;
    }

    Database cur(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    BalanceBook book(state.SammelkontoForderungen, state.SammelkontoVerbindlichkeiten);
    const bool computed = computePeriodBalances(cur, {}, QDate(), QDate(), state.SammelkontoForderungen,
                                                state.SammelkontoVerbindlichkeiten, errors, progress, &book);
    r.findings = hasPeriodFindings(errors);
    if (!computed) {
        if (cur.failed())
            ui.error(cur.lastError());
        return r;
    }

    // The carried result is whatever balances the balance-sheet accounts,
    // so a rounding difference of the profit-and-loss side cannot unbalance
    // the new year.
    const int places = state.Nachkommastellen;
    Amount result = signedSum(book, 0, 0);
    const Amount balanceSheet = signedSum(book, 1, 3).round(places);
    const Amount difference = (-(balanceSheet.round(places) + result.round(places))).round(places);
    if (!difference.isZero())
        result = (result + difference).round(places);

    // The debtors and creditors carry their own balances; the collective
    // accounts keep what was booked on them directly, or the next year's
    // transfer would count those balances twice.
    const auto adjust = [&](qint64 collective, Amount by) {
        if (collective > 0 && book.account(collective))
            book.setValue(collective, BalanceBook::Slot::Balance,
                          book.value(collective, BalanceBook::Slot::Balance) + by);
    };
    adjust(state.SammelkontoForderungen, signedSum(book, 4, 4).round(places));
    adjust(state.SammelkontoVerbindlichkeiten, -signedSum(book, 5, 5).round(places));

    progress.setCaption(QStringLiteral("Saldenvortäge buchen..."));
    QList<qint64> chosen;
    {
        QStringList fields;
        const QSqlRecord rec = cur.sql().record(QStringLiteral("KONTEN"));
        for (int i = 0; i < rec.count(); ++i)
            fields.append(rec.fieldName(i));
        auto filter = compileFilter(options.filter, fields);
        if (!filter) {
            ui.warning(kFilterRefused);
            filter = CompiledFilter{};
        }
        const QString where = filter->condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter->condition;
        if (!cur.forEachRow(QStringLiteral("SELECT Kontonummer FROM KONTEN") + where + QStringLiteral(" ORDER BY Kontonummer"),
                            filter->binds, [&chosen](const QSqlQuery& q) { chosen.append(q.value(0).toLongLong()); })) {
            ui.error(cur.lastError());
            return r;
        }
    }

    QList<OpeningPosting> postings;
    bool accountsCarried = false;
    if (!result.isZero())
        postings.append({options.carryAccount, options.equityAccount, result,
                         QStringLiteral("Saldenvortrag G&V-Gewinn vom Vorjahr")});
    for (qint64 k : chosen) {
        const BalanceBook::Account* a = book.account(k);
        if (!a)
            continue;
        const Amount v = a->values[size_t(BalanceBook::Slot::Balance)].round(bookedDecimals);
        if (v.isZero() || a->ebene0 == 0 || a->ebene0 == 3)
            continue;
        const bool creditSide = a->ebene0 == 2 || a->ebene0 == 5;
        postings.append({creditSide ? options.carryAccount : k, creditSide ? k : options.carryAccount, v,
                         QStringLiteral("Saldenvortrag vom Vorjahr")});
        accountsCarried = true;
    }

    std::optional<EuroConversion> toEuro;
    if (options.toEuro) {
        toEuro = nationalToEuro(state);
        if (!toEuro) {
            ui.error(QStringLiteral("Die Landeswährung hat keinen Umrechnungsfaktor zum Euro."));
            return r;
        }
    }

    // One IMMEDIATE transaction of the next year's file holds its postings,
    // its open items and the bits that say what was carried; the open year
    // and the company are only read. Whether the open items were carried is
    // read under that write lock, so a second run waits for the first and
    // then finds them carried.
    const QStringList opColumns = [&] {
        QStringList out;
        Database next(nextDir, Database::Mode::ReadOnly);
        const QSqlRecord target = next.sql().record(QStringLiteral("OP"));
        const QSqlRecord source = cur.sql().record(QStringLiteral("OP"));
        // Every field but the first, the number, which the new year assigns.
        for (int i = 1; i < target.count(); ++i)
            if (source.contains(target.fieldName(i)))
                out.append(target.fieldName(i));
        return out;
    }();
    UnitOfWork unit(nextDir, {{QStringLiteral("cur"), state.Jahrverzeichnis, AttachMode::ReadOnly},
                              {QStringLiteral("comp"), state.Mandantverzeichnis, AttachMode::ReadOnly}});
    if (!unit.isActive()) {
        ui.error(unit.error());
        return r;
    }
    Database& next = unit.db();
    const QVariant recorded =
        next.scalar(QStringLiteral("SELECT Status FROM comp.BU_JAHR WHERE Buchungsjahr = ?"), {nextYear});
    if (next.failed()) {
        ui.error(next.lastError());
        return r;
    }
    const int before = carriedBits(next, QStringLiteral("main"));
    const int status = recorded.toInt() | before;
    int carried = before;

    // The opening postings go through the posting writer like every posting,
    // so the new year's running balances take them in at once.
    PostingWriter writer(next, state.SammelkontoForderungen, state.SammelkontoVerbindlichkeiten, errors,
                         PostingWriter::Mode::Deferred);
    const QDate date(nextYear, 1, 1);
    int k = 0;
    for (const OpeningPosting& p : postings) {
        ++k;
        const Amount amount = p.amount.round(bookedDecimals);
        const QString number = QString::number(k);
        PostingRecord opening;
        opening.buchungsnummer = QStringLiteral("EB") + number;
        opening.buchungsnummerSort = QStringLiteral("EB") + (QStringLiteral("0000000000") + number).right(7);
        opening.datum = date;
        opening.soll = p.soll;
        opening.haben = p.haben;
        opening.brutto = amount;
        opening.netto = amount;
        opening.buchungstext = p.text;
        if (!writer.insert(opening)) {
            ui.error(writer.error());
            return r;
        }
        if (k % 500 == 0)
            progress.setStep(k, postings.size());
    }
    if (!writer.finish()) {
        ui.error(writer.error());
        return r;
    }
    if (accountsCarried)
        carried |= kBalancesCarried | ((options.toEuro || state.EuroJahr) ? kYearInEuro : 0);

    int openItems = 0;
    if (!(status & kOpenItemsCarried)) {
        const qint64 last = next.scalar(QStringLiteral("SELECT COALESCE(MAX(Nummer), 0) FROM main.OP")).toLongLong();
        QStringList targets, sources;
        for (const QString& c : opColumns) {
            targets.append(quoteName(c));
            const bool cleared = c.compare(QLatin1String("Stapelnummer"), Qt::CaseInsensitive) == 0
                                 || c.compare(QLatin1String("Dialognummer"), Qt::CaseInsensitive) == 0;
            sources.append(cleared ? QStringLiteral("0") : quoteName(c));
        }
        if (next.failed()
            || !next.exec(QStringLiteral("INSERT INTO main.OP (%1) SELECT %2 FROM cur.OP ORDER BY Nummer")
                              .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", "))))) {
            ui.error(next.lastError());
            return r;
        }
        if (toEuro) {
            QList<QPair<qint64, double>> converted;
            if (!next.forEachRow(QStringLiteral("SELECT Nummer, Betrag FROM main.OP WHERE Nummer > ?"), {last},
                                 [&](const QSqlQuery& q) {
                                     const Amount euro = toEuro->apply(Amount::fromDouble(q.value(1).toDouble()));
                                     converted.append({q.value(0).toLongLong(), euro.round(places).toDouble()});
                                 })) {
                ui.error(next.lastError());
                return r;
            }
            for (const auto& [nummer, betrag] : converted)
                if (!next.exec(QStringLiteral("UPDATE main.OP SET Betrag = ? WHERE Nummer = ?"), {betrag, nummer})) {
                    ui.error(next.lastError());
                    return r;
                }
        }
        openItems = next.scalar(QStringLiteral("SELECT COUNT(*) FROM main.OP WHERE Nummer > ?"), {last}).toInt();
        carried |= kOpenItemsCarried;
    }
    if (next.failed() || !writeCarriedBits(next, carried) || !unit.commit()) {
        ui.error(unit.error());
        return r;
    }
    // What the run did is stored; BU_JAHR catches up now, or from the file's
    // bits the next time the status is read (repairCarriedStatus).
    if (!addStatusBits(state.Mandantverzeichnis, nextYear, carried))
        ui.warning(QStringLiteral("Der Status des Buchungsjahres ") + QString::number(nextYear)
                   + QStringLiteral(" konnte nicht gespeichert werden;\rer wird beim nächsten Öffnen nachgetragen."));
    r.postings = k;
    r.openItems = openItems;
    r.result = result;
    r.ok = true;
    ui.information(QStringLiteral("Salden wurden erfolgreich ins nächste Jahr gebucht!"));
    return r;
}

} // namespace kx
