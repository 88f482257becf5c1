/*
 * Tests the two writers of an account row, storeListedAccount from the list grid and changeAccount
 * from the editor, against the account fixture and an outline built in SetUp. Each write gets the
 * reading its window started from, either the shown row or the read record. It is refused with
 * kAccountChangedMeanwhile when the stored row no longer matches that reading, and a refusal
 * leaves the row as it was. A second Database on the same directory acts as the other workstation.
 * The last test forks two processes per round that read together and store together, and expects
 * exactly one of them to succeed.
 */
#include "accountfixture.h"

#include "accounts/accountlistrules.h"
#include "accounts/accountrecord.h"
#include "accounts/classification.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace kx;

namespace {

// The writes of the account list and the account editor: each reads the row
// again under its own write lock and refuses what another workstation
// changed since the window read it.
class AccountWrites : public test::AccountFixture {
protected:
    void SetUp() override
    {
        test::AccountFixture::SetUp();
        // Built after the fixture's setup so the outline matches its accounts. Node indexes from
        // nodeOf refer to this tree.
        tree = ClassificationTree::build(db, ClassificationTree::Form::Outline);
    }

    // Index of the first node with that text, or -1.
    int nodeOf(const QString& text) const
    {
        for (int i = 0; i < tree.nodes().size(); ++i)
            if (tree.node(i).text == text)
                return i;
        return -1;
    }

    // The row as the grid reads it.
    QVariantMap rowOf(qint64 number)
    {
        QVariantMap row;
        // The account number is bound, and every column lands in the map under its field name. A
        // missing account gives an empty map.
        EXPECT_TRUE(db.forEachRow(QStringLiteral("SELECT * FROM KONTEN WHERE Kontonummer=?"), {number}, [&](const QSqlQuery& q) {
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
        }));
        return row;
    }

    ListedAccountChange renaming(qint64 number, const QString& name)
    {
        // A list change whose shown reading is the current row, with only the name changed and the
        // optional last member left empty.
        return {number, rowOf(number), {{QStringLiteral("Kontobezeichnung"), name}}, std::nullopt};
    }

    QString name(qint64 number) { return value("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer=?", {number}).toString(); }

    ClassificationTree tree;
};

TEST_F(AccountWrites, ListedRowGoesOnTheNodeWithTheChangedFieldsOnly)
{
    ListedAccountChange change = renaming(1400, QStringLiteral("Forderungen Inland"));
    // The key 'bwa' is lowercase, yet it lands in the BWA column, as the stored value below shows.
    change.changed.insert(QStringLiteral("bwa"), 12);
    change.changed.insert(QStringLiteral("Buchungstext"), QString()); // an emptied text is stored as NULL
    change.funktion = 2;
    // A posting moved the balances since the grid read the row: no refusal,
    // the list never writes them.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE KONTEN SET Saldo=99.5 WHERE Kontonummer=1400")));

    // No refusal comes back as std::nullopt. The row then carries the Vorsteuer leaf's key {1, 11,
    // 21, 20}.
    EXPECT_EQ(storeListedAccount(db, tree, nodeOf(QStringLiteral("Vorsteuer")), change), std::nullopt);
    const QVariantMap stored = rowOf(1400);
    EXPECT_EQ(stored.value("Kontobezeichnung").toString(), QStringLiteral("Forderungen Inland"));
    EXPECT_EQ(stored.value("BWA").toInt(), 12);
    EXPECT_TRUE(stored.value("Buchungstext").isNull());
    EXPECT_EQ(stored.value("Funktion").toInt(), 2);
    EXPECT_EQ((LevelKey{stored.value("Ebene0").toInt(), stored.value("Ebene1").toInt(), stored.value("Ebene2").toInt(),
                        stored.value("Ebene3").toInt()}),
              (LevelKey{1, 11, 21, 20}));
    EXPECT_DOUBLE_EQ(stored.value("Saldo").toDouble(), 99.5);
}

TEST_F(AccountWrites, ListedRowRefusals)
{
    const int leaf = nodeOf(QStringLiteral("Vorsteuer"));
    // change builds the change from the row as it stands at that moment. meanwhile runs after it
    // and before the store.
    struct Case {
        const char* what;
        int node;
        std::function<ListedAccountChange()> change;
        std::function<void()> meanwhile; // another workstation's write after the grid read
        QString refusal;                 // empty: any text
    };
    // The number and balance columns are refused by name, and a 251-character name is refused with
    // any text. A change since the reading to the name, the levels or the row's existence gives
    // kAccountChangedMeanwhile, even though only the name is being changed.
    const Case cases[] = {
        {"a node with entries below it", nodeOf(QStringLiteral("Forderungen")), [&] { return renaming(1400, "x"); }, {},
         kAccountListRefusal},
        {"the root", ClassificationTree::root(), [&] { return renaming(1400, "x"); }, {}, kAccountListRefusal},
        {"the number is no field of the list", leaf,
         [&] {
             ListedAccountChange c = renaming(1400, "x");
             c.changed.insert(QStringLiteral("Kontonummer"), 1401);
             return c;
         },
         {}, QStringLiteral("Das Feld Kontonummer kann in der Kontenliste nicht geändert werden.")},
        {"a balance is no field of the list", leaf,
         [&] {
             return ListedAccountChange{1400, rowOf(1400), {{QStringLiteral("Saldo"), 5}}, std::nullopt};
         },
         {}, QStringLiteral("Das Feld Saldo kann in der Kontenliste nicht geändert werden.")},
        {"a name longer than its field", leaf, [&] { return renaming(1400, QString(251, QLatin1Char('x'))); }, {}, {}},
        {"the name changed meanwhile", leaf, [&] { return renaming(1400, "x"); },
         [&] {
             // A second connection on the same directory acts as the other workstation. Its
             // lifetime ends with the lambda.
             Database other(dir.path());
             ASSERT_TRUE(other.exec(QStringLiteral("UPDATE KONTEN SET Kontobezeichnung='Kunden' WHERE Kontonummer=1400")));
         },
         kAccountChangedMeanwhile},
        {"the levels changed meanwhile", leaf, [&] { return renaming(1400, "x"); },
         [&] {
             Database other(dir.path());
             ASSERT_TRUE(other.exec(QStringLiteral("UPDATE KONTEN SET Ebene3=9999 WHERE Kontonummer=1400")));
         },
         kAccountChangedMeanwhile},
        {"the account was deleted meanwhile", leaf, [&] { return renaming(1400, "x"); },
         [&] {
             Database other(dir.path());
             ASSERT_TRUE(other.exec(QStringLiteral("DELETE FROM KONTEN WHERE Kontonummer=1400")));
         },
         kAccountChangedMeanwhile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restores 1400 with levels 1/11/21/19, so earlier cases, the deletion included,
        // leave no trace.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM KONTEN WHERE Kontonummer=1400")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Ebene1, Ebene2, "
                                           "Ebene3, Funktion) VALUES (1400, 'Forderungen', 1, 11, 21, 19, 0)")));
        // The change is built first, so its shown row predates whatever meanwhile writes.
        const ListedAccountChange change = c.change();
        if (c.meanwhile)
            c.meanwhile();
        // before is read after meanwhile, so the comparison checks only what the refused store
        // did.
        const QVariantMap before = rowOf(1400);
        const auto refusal = storeListedAccount(db, tree, c.node, change);
        ASSERT_TRUE(refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(*refusal, c.refusal);
        }
        EXPECT_FALSE(refusal->isEmpty());
        EXPECT_EQ(rowOf(1400), before) << "nothing changes on a refusal";
    }
}

TEST_F(AccountWrites, EditorStoresWhatItReadOrRefusesAChangeMadeMeanwhile)
{
    // changeAccount gets the reading and the edited record. The first store succeeds because
    // nothing changed since the reading.
    const AccountRecord read = *readAccount(db, 8400);
    AccountRecord edited = read;
    edited.kontobezeichnung = QStringLiteral("Erlöse 19 % USt");
    edited.bwa = 5;
    QString problem;
    ASSERT_TRUE(changeAccount(db, read, edited, &problem)) << problem.toStdString();
    EXPECT_EQ(name(8400), QStringLiteral("Erlöse 19 % USt"));

    // The editor still holds the first reading; another workstation renamed the account since.
    ASSERT_TRUE(Database(dir.path()).exec(QStringLiteral("UPDATE KONTEN SET Kontobezeichnung='Erlöse' WHERE Kontonummer=8400")));
    AccountRecord stale = edited;
    stale.bwa = 6;
    // edited is now a stale reading. The store is refused, and BWA keeps the 5 from the first
    // store instead of 6.
    EXPECT_FALSE(changeAccount(db, edited, stale, &problem));
    EXPECT_EQ(problem, kAccountChangedMeanwhile);
    EXPECT_EQ(name(8400), QStringLiteral("Erlöse"));
    EXPECT_EQ(value("SELECT BWA FROM KONTEN WHERE Kontonummer=8400").toInt(), 5);

    AccountRecord gone = *readAccount(db, 1576);
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM KONTEN WHERE Kontonummer=1576")));
    // A deleted account counts as changed meanwhile too, with the same message.
    EXPECT_FALSE(changeAccount(db, gone, gone, &problem));
    EXPECT_EQ(problem, kAccountChangedMeanwhile);
    EXPECT_FALSE(readAccount(db, 1576));
}

// Two workstations change the same account from the same reading at the
// same moment: the read under the write lock lets exactly one of them store,
// the other is refused, round after round. Real processes, started together.
TEST_F(AccountWrites, TwoProcessesOnTheSameAccountStoreOnceFromOneReading)
{
    // Each writer reads the account on its own connection, then waits for
    // the start and stores a new name from that reading.
    using Store = std::function<bool()>;
    // read runs in the child on the child's own connection and returns the store step, with
    // everything it read captured, to be run after the start signal.
    struct Writer {
        const char* what;
        std::function<Store(Database&, const QString&)> read;
    };
    const int leaf = nodeOf(QStringLiteral("Vorsteuer"));
    const Writer writers[] = {
        {"account list",
         [leaf](Database& year, const QString& newName) -> Store {
             // The list writer builds its own tree on the child's connection and keeps it alive
             // inside the closure through a shared pointer.
             auto own = std::make_shared<ClassificationTree>(ClassificationTree::build(year, ClassificationTree::Form::Outline));
             ListedAccountChange change{1576, {}, {{QStringLiteral("Kontobezeichnung"), newName}}, std::nullopt};
             (void)year.forEachRow(QStringLiteral("SELECT * FROM KONTEN WHERE Kontonummer=1576"), {}, [&](const QSqlQuery& q) {
                 for (int i = 0; i < q.record().count(); ++i)
                     change.shown.insert(q.record().fieldName(i), q.value(i));
             });
             // year is captured by reference. It is the child's Database, which lives until the
             // child exits.
             return [&year, own, leaf, change] { return !storeListedAccount(year, *own, leaf, change).has_value(); };
         }},
        {"account editor",
         [](Database& year, const QString& newName) -> Store {
             const std::optional<AccountRecord> read = readAccount(year, 1576);
             // If the child cannot read 1576, its store step just reports failure.
             if (!read)
                 return [] { return false; };
             AccountRecord edited = *read;
             edited.kontobezeichnung = newName;
             return [&year, read, edited] { return changeAccount(year, *read, edited); };
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        for (int round = 0; round < 8; ++round) {
            // Each round resets the name, so both children read the same fresh 'Runde n'.
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE KONTEN SET Kontobezeichnung=? WHERE Kontonummer=1576"),
                                {QStringLiteral("Runde %1").arg(round)}));
            // go releases the children. done carries each child's 'r' after reading and its '1' or
            // '0' after storing.
            int go[2], done[2];
            ASSERT_EQ(pipe(go), 0);
            ASSERT_EQ(pipe(done), 0);
            pid_t children[2];
            for (int i = 0; i < 2; ++i) {
                children[i] = fork();
                ASSERT_GE(children[i], 0);
                if (children[i] == 0) {
                    // Each child opens its own connection on the existing database and stores a
                    // name carrying its index, 'Platz 0' or 'Platz 1'. It leaves with _exit, so
                    // the copied process runs no exit handlers.
                    Database own(dir.path(), Database::Mode::ExistingOnly);
                    const Store store = w.read(own, QStringLiteral("Platz %1").arg(i));
                    (void)!write(done[1], "r", 1);
                    char c;
                    (void)!read(go[0], &c, 1);
                    const char stored = store() ? '1' : '0';
                    (void)!write(done[1], &stored, 1);
                    _exit(0);
                }
            }
            // Both have read before either may store.
            for (int i = 0; i < 2; ++i) {
                char c = 0;
                ASSERT_EQ(read(done[0], &c, 1), 1);
                ASSERT_EQ(c, 'r');
            }
            (void)!write(go[1], "xx", 2);
            int stored = 0;
            for (int i = 0; i < 2; ++i) {
                char c = 0;
                ASSERT_EQ(read(done[0], &c, 1), 1);
                // Only '1' counts as stored. Exactly one store per round is expected, and the
                // winner's 'Platz' name is what remains.
                stored += c == '1';
            }
            // Both children are reaped and all four pipe ends closed before the next round.
            for (pid_t child : children)
                waitpid(child, nullptr, 0);
            for (int fd : {go[0], go[1], done[0], done[1]})
                close(fd);
            EXPECT_EQ(stored, 1) << "round " << round;
            EXPECT_TRUE(name(1576).startsWith(QStringLiteral("Platz "))) << name(1576).toStdString();
        }
    }
}

} // namespace
