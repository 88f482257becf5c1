/*
 * Body of the storing child process that the core test binary starts with its switch. It opens an
 * existing year directory and builds a posting engine with fixed company settings for fiscal year
 * 2009. With a template number, it applies that template and stores the result as one group per
 * pass. Without one, it stores single postings drawn from a fixed list of account pairs, with
 * random amounts from a seeded generator. After the first successful store it prints "bereit", so
 * the parent knows postings are being written before it kills the child or starts another one.
 */
#include "support/storingchild.h"

#include "common/clock.h"
#include "common/errorlist.h"
#include "common/userquestions.h"
#include "posting/postingengine.h"
#include "posting/templates.h"
#include "store/database.h"

#include <QTextStream>
#include <random>

namespace kx::test {

int runStoringChild(const QStringList& arguments)
{
    // Exit code 2 means wrong arguments and exit code 1 means a store failed; the details of a
    // failure go to stderr.
    if (arguments.size() != 3 && arguments.size() != 4)
        return 2;
    const QString dir = arguments.at(0);
    // The seed fixes the sequence of pairs and amounts, so the same seed repeats the same
    // postings.
    std::mt19937 rng(arguments.at(1).toUInt());
    const int count = arguments.at(2).toInt();
    // Without a fourth argument, value(3) is empty and gives 0, which selects random single
    // postings.
    const qint64 templateNr = arguments.value(3).toLongLong();

    // The settings of the fixture's company, without reading its files.
    PostingSettings settings;
    settings.receivables = 1400;
    settings.payables = 1600;
    settings.hasYearRecord = true;
    settings.fiscalYear = {QDate(2009, 1, 1), QDate(2009, 12, 31)};
    Database year(dir, Database::Mode::ExistingOnly);
    ScriptedQuestions ui;
    PostingHooks hooks;
    ErrorList hints;
    SystemClock clock;
    PostingEngine engine(year, settings, ui, hooks, clock, hints);

    // Pairs that pass the check without a question: revenue with its key,
    // expenses with input tax, opening balances, invoices to the customer.
    struct Pair {
        qint64 soll, haben;
        int vatKey;
    };
    const Pair pairs[] = {{1200, 8400, 1}, {4200, 1200, 3}, {1200, 9000, 0}, {10000, 8400, 1}, {1000, 1200, 0}};
    QTextStream out(stdout);
    for (int i = 0; templateNr > 0 && (count == 0 || i < count); ++i) {
        QString error;
        std::optional<TemplateApplication> app = applyTemplate(year, templateNr, EntryMode::Gross, 0, &error);
        if (!app) {
            QTextStream(stderr) << "nicht angewandt: " << error << "\n";
            return 1;
        }
        for (StoreRequest& r : app->postings) {
            // Every posting is dated 2009-06-30, inside the fixed fiscal year.
            r.inputs.dateText = QStringLiteral("2009-06-30");
            r.viaPostAction = true;
        }
        const GroupStoreResult s = engine.storeGroup(app->postings);
        if (s.status != StoreStatus::Stored) {
            // The texts of the scripted questions are printed too, showing which question stopped
            // the store.
            QTextStream(stderr) << "nicht gespeichert: " << s.error << ui.texts().join(QLatin1Char('|')) << "\n";
            return 1;
        }
        if (i == 0) {
            out << "bereit\n";
            // Flushed at once so the parent can read the line while the child keeps storing.
            out.flush();
        }
    }
    // Template mode ends here; only a count reached in that loop leads out.
    if (templateNr > 0)
        return 0;
    for (int i = 0; count == 0 || i < count; ++i) {
        const Pair& p = pairs[rng() % std::size(pairs)];
        StoreRequest r;
        r.posting.soll = p.soll;
        r.posting.haben = p.haben;
        r.posting.buchungstext = QStringLiteral("Kind");
        r.inputs.vatKey = p.vatKey;
        r.inputs.rangeName = QStringLiteral("RE");
        r.inputs.dateText = QStringLiteral("2009-06-30");
        // The amount text is 1 to 500000 units, a comma, then 0 to 99; example: draws of 1233 and
        // 5 give "1234,5".
        r.inputs.amountText = QString::number(1 + rng() % 500000) + QStringLiteral(",") + QString::number(rng() % 100);
        const StoreResult s = engine.store(r);
        if (s.status != StoreStatus::Stored) {
            QTextStream(stderr) << "nicht gespeichert: " << s.error << ui.texts().join(QLatin1Char('|')) << "\n";
            return 1;
        }
        if (i == 0) {
            out << "bereit\n";
            out.flush();
        }
    }
    return 0;
}

} // namespace kx::test
