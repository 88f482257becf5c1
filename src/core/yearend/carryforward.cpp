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
#include "books/fiscalyears.h"
#include "posting/balances.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kx {

namespace {

QList<AccountChoice> accountChoices(const QString& yearDir, const QString& condition)
{
    QList<AccountChoice> out;
    Database j(yearDir, Database::Mode::ExistingOnly);
    QSqlQuery q = j.select(QStringLiteral("SELECT Kontonummer, Kontobezeichnung FROM KONTEN WHERE ") + condition
                           + QStringLiteral(" ORDER BY Kontonummer"));
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ')});
    return out;
}

int nextYearStatus(const CompanyState& state)
{
    const auto next = findFiscalYear(state.Mandantverzeichnis, state.AktJahr + 1);
    return next ? next->Status : 0;
}

// Signed sum of the rounded period balances over the accounts of one kind
// (Ebene0 in [low, high]): credit-natured accounts add, the others subtract.
Amount signedSum(const BalanceBook& book, int low, int high)
{
    Amount sum;
    for (const BalanceBook::Account& a : book.accounts()) {
        if (a.ebene0 < low || a.ebene0 > high)
            continue;
        const Amount v = Amount::fromDouble(a.values[size_t(BalanceBook::Slot::Balance)]).round(bookedDecimals);
        sum += a.creditNatured ? v : -v;
    }
    return sum;
}

// Amount in the national currency converted into euro: the national
// currency's GELD factor (units per euro, or euros per unit with Teiler),
// the conversion rounded to 5 places.
struct EuroConversion {
    double factor = 0;
    bool divider = false;
    double apply(double amount) const
    {
        const double euro = divider ? amount * factor : amount / factor;
        return Amount::fromDouble(euro).roundEuroConversion().toDouble();
    }
};

std::optional<EuroConversion> nationalToEuro(const CompanyState& state)
{
    Database m(state.Mandantverzeichnis, Database::Mode::ExistingOnly);
    QSqlQuery q = m.select(QStringLiteral("SELECT Faktor, Teiler FROM GELD WHERE Zaehler = ?"), {state.WaehrungLand});
    if (!q.next() || q.value(0).toDouble() == 0)
        return std::nullopt;
    return EuroConversion{q.value(0).toDouble(), q.value(1).toBool()};
}

struct OpeningPosting {
    qint64 soll = 0;
    qint64 haben = 0;
    double amount = 0;
    QString text;
};

} // namespace

QList<AccountChoice> carryForwardAccounts(const QString& yearDir)
{
    return accountChoices(yearDir, QStringLiteral("Ebene0 = 3"));
}

QList<AccountChoice> equityAccounts(const QString& yearDir)
{
    return accountChoices(yearDir, QStringLiteral("Ebene2 = 18"));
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
    if (!alignAccountsWithNextYear(state, progress).ok)
        return r;
    const QString nextDir = fiscalYearDirectory(state.Mandantverzeichnis, nextYear);
    if (nextDir.isEmpty()) {
        ui.warning(QStringLiteral("Legen Sie erst ") + QString::number(nextYear)
                       + QStringLiteral(" als Buchungsjahr an!"));
        return r;
    }

    Database cur(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    BalanceBook book(state.SammelkontoForderungen, state.SammelkontoVerbindlichkeiten);
    if (!computePeriodBalances(cur, {}, QDate(), QDate(), state.SammelkontoForderungen,
                               state.SammelkontoVerbindlichkeiten, errors, progress, &book))
        return r;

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
                          book.value(collective, BalanceBook::Slot::Balance) + by.toDouble());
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
        QSqlQuery q = cur.select(QStringLiteral("SELECT Kontonummer FROM KONTEN") + where
                                     + QStringLiteral(" ORDER BY Kontonummer"),
                                 filter->binds);
        while (q.next())
            chosen.append(q.value(0).toLongLong());
    }

    QList<OpeningPosting> postings;
    if (!result.isZero())
        postings.append({options.carryAccount, options.equityAccount, result.toDouble(),
                         QStringLiteral("Saldenvortrag G&V-Gewinn vom Vorjahr")});
    bool accountsCarried = false;
    for (qint64 k : chosen) {
        const BalanceBook::Account* a = book.account(k);
        if (!a)
            continue;
        const double v = roundAmount(bookedDecimals, a->values[size_t(BalanceBook::Slot::Balance)]);
        if (v == 0 || a->ebene0 == 0 || a->ebene0 == 3)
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

    // One connection to the next year with the open year and the company
    // attached, so postings, open items and status commit together.
    Database next(nextDir, Database::Mode::ExistingOnly);
    if (!next.exec(QStringLiteral("ATTACH DATABASE ? AS cur"), {databaseFile(state.Jahrverzeichnis)})
        || !next.exec(QStringLiteral("ATTACH DATABASE ? AS comp"), {databaseFile(state.Mandantverzeichnis)})) {
        ui.error(next.lastError());
        return r;
    }
    int status = next.scalar(QStringLiteral("SELECT Status FROM comp.BU_JAHR WHERE Buchungsjahr = ?"), {nextYear}).toInt();
    Transaction t(next);
    if (!t.isActive())
        return r;

    QSqlQuery insert = next.query();
    insert.prepare(QStringLiteral(
        "INSERT INTO main.BUCHUNG (Buchungsnummer, BuchungsnummerSort, Datum, Soll, Haben, Brutto, Netto, USTBetrag, "
        "Buchungstext, Art) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 0)"));
    const QString date = QDate(nextYear, 1, 1).toString(Qt::ISODate);
    int k = 0;
    for (const OpeningPosting& p : postings) {
        ++k;
        const double amount = roundAmount(bookedDecimals, p.amount);
        const QString number = QString::number(k);
        insert.bindValue(0, QStringLiteral("EB") + number);
        insert.bindValue(1, QStringLiteral("EB") + (QStringLiteral("0000000000") + number).right(7));
        insert.bindValue(2, date);
        insert.bindValue(3, p.soll);
        insert.bindValue(4, p.haben);
        insert.bindValue(5, amount);
        insert.bindValue(6, amount);
        insert.bindValue(7, p.text);
        if (!insert.exec()) {
            ui.error(insert.lastError().text());
            return r;
        }
        if (k % 500 == 0)
            progress.setStep(k, postings.size());
    }
    r.postings = k;
    r.result = result.toDouble();
    if (accountsCarried)
        status |= kBalancesCarried | ((options.toEuro || state.EuroJahr) ? kYearInEuro : 0);

    if (!(status & kOpenItemsCarried)) {
        const qint64 before = next.scalar(QStringLiteral("SELECT COALESCE(MAX(Nummer), 0) FROM main.OP")).toLongLong();
        QStringList columns;
        const QSqlRecord target = next.sql().record(QStringLiteral("OP"));
        const QSqlRecord source = cur.sql().record(QStringLiteral("OP"));
        // Every field but the first, the number, which the new year assigns.
        for (int i = 1; i < target.count(); ++i)
            if (source.contains(target.fieldName(i)))
                columns.append(target.fieldName(i));
        QStringList targets, sources;
        for (const QString& c : columns) {
            targets.append(quoteName(c));
            const bool cleared = c.compare(QLatin1String("Stapelnummer"), Qt::CaseInsensitive) == 0
                                 || c.compare(QLatin1String("Dialognummer"), Qt::CaseInsensitive) == 0;
            sources.append(cleared ? QStringLiteral("0") : quoteName(c));
        }
        if (!next.exec(QStringLiteral("INSERT INTO main.OP (%1) SELECT %2 FROM cur.OP ORDER BY Nummer")
                           .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", "))))) {
            ui.error(next.lastError());
            return r;
        }
        if (toEuro) {
            QSqlQuery items = next.select(QStringLiteral("SELECT Nummer, Betrag FROM main.OP WHERE Nummer > ?"), {before});
            QList<QPair<qint64, double>> converted;
            while (items.next())
                converted.append({items.value(0).toLongLong(),
                                  roundAmount(places, toEuro->apply(items.value(1).toDouble()))});
            for (const auto& [nummer, betrag] : converted)
                if (!next.exec(QStringLiteral("UPDATE main.OP SET Betrag = ? WHERE Nummer = ?"), {betrag, nummer}))
                    return r;
        }
        r.openItems = next.scalar(QStringLiteral("SELECT COUNT(*) FROM main.OP WHERE Nummer > ?"), {before}).toInt();
        status |= kOpenItemsCarried;
    }
    if (!next.exec(QStringLiteral("UPDATE comp.BU_JAHR SET Status = ? WHERE Buchungsjahr = ?"), {status, nextYear})
        || !t.commit()) {
        ui.error(next.lastError());
        return r;
    }
    next.exec(QStringLiteral("DETACH DATABASE cur"));
    next.exec(QStringLiteral("DETACH DATABASE comp"));
    r.ok = true;
    ui.information(QStringLiteral("Salden wurden erfolgreich ins nächste Jahr gebucht!"));
    return r;
}

} // namespace kx
