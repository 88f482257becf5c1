#include "postingfixture.h"
#include "support/storingchild.h"

#include "common/clock.h"
#include "posting/batchtransfer.h"
#include "posting/openitemforposting.h"
#include "posting/splitgroup.h"
#include "posting/storerequests.h"
#include "posting/templates.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <functional>
#include <random>
#include <utility>

using namespace kx;
using namespace kx::test;

namespace {

// The user at the first workstation: answers every question with its first
// button; while question number `at` (0: the first) is open, another
// workstation does `meanwhile` through its own connection.
class MeanwhileQuestions final : public UserQuestions {
public:
    explicit MeanwhileQuestions(std::function<void()> meanwhile, int at = 0) : meanwhile_(std::move(meanwhile)), at_(at)
    {
    }
    int ask(const Question& q) override
    {
        texts.append(q.text);
        if (meanwhile_ && at_-- == 0)
            std::exchange(meanwhile_, {})();
        return 0;
    }
    void inform(Question::Kind, const QString&, const QString& text) override { texts.append(text); }

    QStringList texts;

private:
    std::function<void()> meanwhile_;
    int at_ = 0;
};

// The other workstation: its own connection and engine, every question
// answered with the first button.
struct OtherWorkstation {
    Database db;
    const PostingSettings& settings;
    ScriptedQuestions ui;
    PostingHooks hooks;
    ErrorList hints;
    SystemClock clock;

    OtherWorkstation(const QString& dir, const PostingSettings& s) : db(dir, Database::Mode::ExistingOnly), settings(s)
    {
        for (int i = 0; i < 5; ++i)
            ui.addAnswer(0);
    }
};

} // namespace

// "alle Buchungen" transfers the batch postings the list held when it asked:
// one stored by another workstation while the question was open stays in the
// batch; one deleted or moved into the list meanwhile makes it refuse and
// transfer nothing. Declining transfers nothing either.
TEST_F(PostingFixture, TransferOfAllTakesOnlyThePostingsListedWhenItAsked)
{
    PostingListFilter january;
    january.order = PostingListOrder::Date;
    january.from = QDate(2009, 1, 1);
    january.to = QDate(2009, 1, 31);
    struct Case {
        const char* name;
        std::function<void(OtherWorkstation&, qint64 listed, qint64 outside)> meanwhile;
        ListedTransfer::Status status;
        int transferred;
    };
    const QList<Case> cases = {
        {"eine neue Buchung im Januar",
         [this](OtherWorkstation& o, qint64, qint64) {
             PostingEngine e(o.db, o.settings, o.ui, o.hooks, o.clock, o.hints);
             ASSERT_EQ(e.store(request(1200, 8400, "50", 0, EntryMode::Gross, "2009-01-25")).status,
                       StoreStatus::Stored);
         },
         ListedTransfer::Status::Transferred, 2},
        {"eine gelöschte Buchung",
         [](OtherWorkstation& o, qint64 listed, qint64) {
             PostingEngine e(o.db, o.settings, o.ui, o.hooks, o.clock, o.hints);
             ASSERT_EQ(e.remove(listed).status, DeleteStatus::Deleted);
         },
         ListedTransfer::Status::ChangedMeanwhile, 0},
        {"eine Buchung in den Januar verlegt",
         [](OtherWorkstation& o, qint64, qint64 outside) {
             PostingEngine e(o.db, o.settings, o.ui, o.hooks, o.clock, o.hints);
             StoreRequest r = changeRequestOf(*postingtable::read(o.db, outside));
             r.inputs.dateText = "2009-01-28";
             ASSERT_EQ(e.store(r).status, StoreStatus::Stored);
         },
         ListedTransfer::Status::ChangedMeanwhile, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(year->exec("DELETE FROM BUCHUNG")) << year->lastError().toStdString();
        // February first: moved into January, it lies below the highest
        // number the question counted.
        qint64 listed = 0, outside = 0;
        for (const char* date : {"2009-02-10", "2009-01-10", "2009-01-20"}) {
            const StoreResult stored = store(request(1200, 8400, "119", 0, EntryMode::Gross, date));
            ASSERT_EQ(stored.status, StoreStatus::Stored);
            (QByteArray(date).startsWith("2009-01") ? listed : outside) = stored.posting.buchNr;
        }
        const int before = year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 1").toInt();
        OtherWorkstation other(state.Jahrverzeichnis, *settings);
        MeanwhileQuestions asking([&] { c.meanwhile(other, listed, outside); });
        const ListedTransfer t = transferListedToDialog(*year, january, asking);
        EXPECT_EQ(t.status, c.status) << c.name << ": " << t.error.toStdString();
        EXPECT_EQ(t.count, c.transferred) << c.name;
        EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 1").toInt() - before, c.transferred) << c.name;
        if (c.status == ListedTransfer::Status::ChangedMeanwhile) {
            EXPECT_EQ(t.error, kBatchChangedMeanwhile) << c.name;
        } else {
            EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 0 AND Datum = '2009-01-25'").toInt(), 1)
                << c.name << ": the posting stored while asking stays in the batch";
        }
    }
    const int batch = year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 0").toInt();
    ASSERT_GT(batch, 0);
    ScriptedQuestions declining({1});
    const ListedTransfer declined = transferListedToDialog(*year, january, declining);
    EXPECT_EQ(declined.status, ListedTransfer::Status::Declined);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 0").toInt(), batch);
}

// A change or delete asks first and writes afterwards; what another
// workstation did in between (delete, change, transfer to the dialog area)
// makes it refuse with the German message, write nothing and leave the
// balances equal to the postings.
TEST_F(PostingFixture, ChangeAndDeleteRefuseARowChangedWhileTheyAsked)
{
    struct Meanwhile {
        const char* name;
        std::function<void(OtherWorkstation&, qint64)> run;
    };
    const QList<Meanwhile> others = {
        {"gelöscht",
         [](OtherWorkstation& o, qint64 n) {
             PostingEngine e(o.db, o.settings, o.ui, o.hooks, o.clock, o.hints);
             ASSERT_EQ(e.remove(n).status, DeleteStatus::Deleted);
         }},
        {"geändert",
         [](OtherWorkstation& o, qint64 n) {
             PostingEngine e(o.db, o.settings, o.ui, o.hooks, o.clock, o.hints);
             StoreRequest r = changeRequestOf(*postingtable::read(o.db, n));
             r.inputs.amountText = "357";
             ASSERT_EQ(e.store(r).status, StoreStatus::Stored);
         }},
        {"übernommen",
         [](OtherWorkstation& o, qint64 n) {
             QString error;
             ASSERT_EQ(transferToDialog(o.db, {*postingtable::read(o.db, n)}, &error), 1) << error.toStdString();
         }},
    };
    for (const bool deleting : {true, false}) {
        for (const Meanwhile& m : others) {
            const std::string what = std::string(deleting ? "Löschen, " : "Ändern, ") + m.name;
            const StoreResult stored = store(request(1200, 8400, "119", 1));
            ASSERT_EQ(stored.status, StoreStatus::Stored);
            const qint64 n = stored.posting.buchNr;
            OtherWorkstation other(state.Jahrverzeichnis, *settings);
            MeanwhileQuestions asking([&] { m.run(other, n); });
            PostingEngine engine(*year, *settings, asking, hooks, clock, hints);
            const std::optional<PostingRecord> before = postingtable::read(*year, n);
            if (deleting) {
                const DeleteResult d = engine.remove(n);
                EXPECT_EQ(d.status, DeleteStatus::Refused) << what;
            } else {
                StoreRequest r = changeRequestOf(*before);
                r.inputs.amountText = "238";
                r.viaPostAction = false; // asks "Möchten Sie die Buchung speichern?"
                EXPECT_EQ(engine.store(r).status, StoreStatus::Refused) << what;
            }
            EXPECT_EQ(asking.texts.last(), postingChangedMeanwhile(n)) << what;
            const QStringList drift = runningBalanceDrift(*year, 1400, 1600);
            EXPECT_TRUE(drift.isEmpty()) << what << ": " << drift.join("; ").toStdString();
            const std::optional<PostingRecord> after = postingtable::read(*year, n);
            const std::optional<PostingRecord> theirs = postingtable::read(other.db, n);
            EXPECT_EQ(after, theirs) << what << ": the other workstation's row stays as it left it";
            if (after) {
                EXPECT_NE(after->brutto, Amount::fromDouble(238)) << what;
            }
        }
    }
}

// The command line reads the posting, then another workstation deletes it
// before the delete starts: that is the other's win, refused like any
// change meanwhile, never a fault of the store.
TEST_F(PostingFixture, DeleteOfAPostingGoneBeforeItStartedIsRefused)
{
    const StoreResult stored = store(request(1200, 8400, "119", 1));
    ASSERT_EQ(stored.status, StoreStatus::Stored);
    const qint64 n = stored.posting.buchNr;
    OtherWorkstation other(state.Jahrverzeichnis, *settings);
    PostingEngine theirs(other.db, other.settings, other.ui, other.hooks, other.clock, other.hints);
    ASSERT_EQ(theirs.remove(n).status, DeleteStatus::Deleted);

    MeanwhileQuestions told({});
    PostingEngine engine(*year, *settings, told, hooks, clock, hints);
    const DeleteResult d = engine.remove(n);
    EXPECT_EQ(d.status, DeleteStatus::Refused);
    EXPECT_EQ(d.error, QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(n));
    EXPECT_EQ(told.texts, QStringList{d.error});
}

// The delete of the only line of a split group takes the group's open item
// along after asking; a line added to the group on another workstation
// while that question is open would be left with an item that is gone, so
// the delete is refused.
TEST_F(PostingFixture, DeleteOfASplitLineRefusesAGroupChangedWhileItAsked)
{
    QString error;
    auto group = SplitGroup::open(*year, 0, &error);
    ASSERT_TRUE(group);
    group->setTotal(Amount::fromDouble(238));
    const StoreRequest line = request(10000, 8400, "119", 1);
    const StoreResult first = store(group->lineRequest(line.posting, line.inputs, 0));
    ASSERT_EQ(first.status, StoreStatus::Stored) << first.error.toStdString();
    const qint64 item = first.posting.offen;
    ASSERT_GT(item, 0);

    OtherWorkstation other(state.Jahrverzeichnis, *settings);
    MeanwhileQuestions asking(
        [&] {
            auto theirs = SplitGroup::open(other.db, first.posting.splittnummer, &error);
            ASSERT_TRUE(theirs);
            PostingEngine e(other.db, other.settings, other.ui, other.hooks, other.clock, other.hints);
            ASSERT_EQ(e.store(theirs->lineRequest(line.posting, line.inputs, 0)).status, StoreStatus::Stored);
        },
        1); // while "den OP (offenen Posten) dieser Buchung entfernen" is asked
    PostingEngine engine(*year, *settings, asking, hooks, clock, hints);
    EXPECT_EQ(engine.remove(first.posting.buchNr).status, DeleteStatus::Refused);
    EXPECT_EQ(asking.texts.last(), postingChangedMeanwhile(first.posting.buchNr));
    EXPECT_TRUE(postingtable::read(*year, first.posting.buchNr));
    EXPECT_TRUE(openitemtable::read(*year, item)) << "the group's item stays";
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Offen = ?", {item}).toInt(), 2);
    EXPECT_TRUE(runningBalanceDrift(*year, 1400, 1600).isEmpty());
}

// "OP-Anlegen" builds the item from the posting, shows it, then stores it:
// an item created for the same posting on another workstation meanwhile
// refuses the second one.
TEST_F(PostingFixture, OpenItemCreationRefusesAPostingThatGotAnItemMeanwhile)
{
    // The customer on the credit side: the store opens no item.
    const StoreResult invoice = store(request(1200, 10000, "500"));
    ASSERT_EQ(invoice.status, StoreStatus::Stored);
    ASSERT_EQ(invoice.posting.offen, 0);
    struct Meanwhile final : PostingHooks {
        std::function<void()> run;
        std::optional<OpenItem> confirmOpenItem(const OpenItem& draft) override
        {
            if (run)
                std::exchange(run, {})();
            return draft;
        }
    } showing;
    Database otherDb(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    PostingHooks otherHooks;
    showing.run = [&] {
        QString error;
        EXPECT_GT(createOpenItemForPosting(otherDb, invoice.posting.buchNr, std::nullopt, otherHooks, clock.now(), &error), 0)
            << error.toStdString();
    };
    QString error;
    EXPECT_EQ(createOpenItemForPosting(*year, invoice.posting.buchNr, std::nullopt, showing, clock.now(), &error), -1);
    EXPECT_EQ(error, postingChangedMeanwhile(invoice.posting.buchNr));
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM OP").toInt(), 1);
}

// A template of several lines is one document: a line the check refuses
// stores none of them, and no number is drawn.
TEST_F(PostingFixture, TemplateOfSeveralLinesIsStoredWholeOrNotAtAll)
{
    ASSERT_TRUE(year->exec("INSERT INTO Belegnr (Beleg, Nummer) VALUES ('RE', 0)"));
    QString error;
    qint64 first = 0;
    for (const qint64 haben : {9000, 960, 4711}) { // 4711 does not exist
        TemplateLine t;
        t.line.soll = 1200;
        t.line.haben = haben;
        t.line.buchungstext = "Teil";
        t.line.buchungsnummer = "RE";
        t.line.splittnummer = 3;
        t.amountText = "100";
        qint64 nr = 0;
        ASSERT_EQ(storeTemplateLine(*year, t, 0, clock.today(), &error, &nr), TemplateStore::Stored);
        first = first ? first : nr;
    }
    auto app = applyTemplate(*year, first, EntryMode::Gross, 1, &error);
    ASSERT_TRUE(app) << error.toStdString();
    ASSERT_EQ(app->postings.size(), 3);
    for (StoreRequest& r : app->postings) {
        r.inputs.dateText = "2009-06-30";
        r.viaPostAction = true;
    }
    // The third line's account is not created (the cautious answer).
    PostingEngine engine(*year, *settings, ui, hooks, clock, hints);
    EXPECT_EQ(engine.storeGroup(app->postings).status, StoreStatus::Refused);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG").toInt(), 0);
    EXPECT_EQ(year->scalar("SELECT Nummer FROM Belegnr WHERE Beleg = 'RE'").toInt(), 0);

    // Without the refused line: both lines, one new group, the window's area.
    app->postings.removeLast();
    const GroupStoreResult stored = engine.storeGroup(app->postings);
    ASSERT_EQ(stored.status, StoreStatus::Stored) << stored.error.toStdString();
    ASSERT_EQ(stored.postings.size(), 2);
    EXPECT_EQ(stored.postings[0].splittnummer, 4) << "after the templates' group 3";
    EXPECT_EQ(stored.postings[1].splittnummer, 4);
    EXPECT_EQ(year->scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Art = 1 AND Splittnummer = 4").toInt(), 2)
        << "applied from the dialog window";
    EXPECT_TRUE(runningBalanceDrift(*year, 1400, 1600).isEmpty());
}

// Split lines carry the area of the window the split was started from.
TEST_F(PostingFixture, SplitLinesKeepTheDialogAreaOfTheirWindow)
{
    QString error;
    auto group = SplitGroup::open(*year, 0, &error);
    ASSERT_TRUE(group);
    const StoreRequest line = request(1200, 8400, "119", 1);
    const StoreResult s = store(group->lineRequest(line.posting, line.inputs, 1));
    ASSERT_EQ(s.status, StoreStatus::Stored) << s.error.toStdString();
    EXPECT_EQ(postingtable::read(*year, s.posting.buchNr)->art, 1);
}

// A group number proposed when the split window opened is drawn again when
// its first line is stored: another workstation that started a group with
// the same proposal and stored first keeps its group to itself.
TEST_F(PostingFixture, NewSplitGroupDrawsItsNumberWhenItsFirstLineIsStored)
{
    QString error;
    auto mine = SplitGroup::open(*year, 0, &error);
    Database otherDb(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    auto theirs = SplitGroup::open(otherDb, 0, &error);
    ASSERT_TRUE(mine && theirs);
    ASSERT_EQ(mine->number(), theirs->number()) << "the same proposal";
    const StoreRequest line = request(1200, 8400, "119", 1);
    const StoreResult a = store(theirs->lineRequest(line.posting, line.inputs, 0));
    const StoreResult b = store(mine->lineRequest(line.posting, line.inputs, 0));
    ASSERT_EQ(a.status, StoreStatus::Stored);
    ASSERT_EQ(b.status, StoreStatus::Stored);
    EXPECT_NE(a.posting.splittnummer, b.posting.splittnummer);
    mine->adopt(b.posting);
    ASSERT_TRUE(mine->reload(*year, &error));
    EXPECT_EQ(mine->number(), b.posting.splittnummer);
    EXPECT_EQ(mine->lineCount(), 1);
}

// A template of 20 lines applied by a process killed at any point leaves
// whole groups only, and balances that equal the postings.
TEST_F(PostingFixture, TemplateApplyKilledAtRandomPointsLeavesWholeGroups)
{
    QString error;
    qint64 first = 0;
    for (int i = 0; i < 20; ++i) {
        TemplateLine t;
        t.line.soll = 1200;
        t.line.haben = i % 2 ? 960 : 9000;
        t.line.buchungstext = QString("Zeile %1").arg(i + 1);
        t.line.splittnummer = 1;
        t.amountText = QString::number(10 + i);
        qint64 nr = 0;
        ASSERT_EQ(storeTemplateLine(*year, t, 0, clock.today(), &error, &nr), TemplateStore::Stored);
        first = first ? first : nr;
    }
    std::mt19937 rng(20);
    for (int round = 0; round < 10; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kStoringChildSwitch), state.Jahrverzeichnis, QString::number(round), "0",
                     QString::number(first)});
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::msleep(rng() % 40);
        child.kill();
        child.waitForFinished();

        Database db(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM (SELECT Splittnummer FROM BUCHUNG GROUP BY Splittnummer "
                            "HAVING COUNT(*) <> 20)")
                      .toInt(),
                  0)
            << "round " << round;
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer IS NULL").toInt(), 0);
        const QStringList drift = runningBalanceDrift(db, 1400, 1600);
        EXPECT_TRUE(drift.isEmpty()) << "round " << round << ": " << drift.join("; ").toStdString();
    }
}
