#pragma once
#include "core/books/sessionfixture.h"
#include "core/posting/postingfixture.h"

#include "posting/postingwindowscontext.h"

#include "store/database.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace kx::test {

// An opened company of 2009 without chart (collective accounts 1400, 1600)
// with the accounts and VAT keys the posting windows are tried with:
//   list position 0 key 0 "ohne", 1 key 1 "19% USt" -> 1776, 2 key 2 "7% USt" -> 1771,
//   3 key 3 "19% Vorsteuer" -> 1576. 8400 revenue with key 1, 4200 expense with key 3.
struct SplitWindowFixture : SessionFixture {
    std::unique_ptr<Database> year;

    void SetUp() override
    {
        SessionFixture::SetUp();
        CompanyInput in;
        in.fields.insert("Firma1", "Splitt GmbH");
        in.fields.insert("MandantenNr", "S1");
        in.year = 2009;
        in.receivables = 1400;
        in.payables = 1600;
        const CompanyResult company = createCompany(P, in, ui, clock, session->locks(), progress);
        ASSERT_TRUE(company.ok) << company.problem.toStdString();
        ASSERT_TRUE(session->chooseCompany(company.mandant).ok());
        year = std::make_unique<Database>(state.Jahrverzeichnis, Database::Mode::ExistingOnly);
        insert("MWST", {"MwSt_Satz", "Name", "MwSt", "NMwSt", "Steuerkonto", "NSteuerkonto", "RKosten", "CB_Index"},
               {{0, "ohne", 0, 0, 0, 0, 0, 0},
                {1, "19% USt", 19, 19, 1776, 1776, 0, 1},
                {2, "7% USt", 7, 7, 1771, 1771, 0, 2},
                {3, "19% Vorsteuer", 19, 19, 1576, 1576, 0, 3}});
        insert("KONTEN", {"Kontonummer", "Kontobezeichnung", "Ebene0", "Ebene1", "Ebene2", "Steuersatz"},
               {{1000, "Kasse", 1, 9999, 17, QVariant()},
                {1200, "Bank", 1, 9999, 17, QVariant()},
                {1400, "Forderungen", 1, 9999, 9999, QVariant()},
                {1576, "Vorsteuer", 1, 9999, 9999, QVariant()},
                {1600, "Verbindlichkeiten", 2, 9999, 9999, QVariant()},
                {1771, "Umsatzsteuer 7%", 2, 9999, 9999, QVariant()},
                {1776, "Umsatzsteuer", 2, 9999, 9999, QVariant()},
                {4200, "Miete", 0, 0, 4, 3},
                {4900, "Porto", 0, 0, 4, QVariant()},
                {8300, "Erlöse 7%", 0, 0, 1, 2},
                {8400, "Erlöse", 0, 0, 1, 1}});
    }

    void insert(const QString& table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks.append("?");
        QStringList quoted;
        for (const QString& f : fields)
            quoted.append(quoteName(f));
        for (const QVariantList& r : rows)
            ASSERT_TRUE(year->exec("INSERT INTO " + quoteName(table) + " (" + quoted.join(", ") + ") VALUES ("
                                       + marks.join(", ") + ")",
                                   r))
                << year->lastError().toStdString();
    }

    gui::PostingWindowsContext context() { return {state, ui, clock, settings}; }

    QVariant scalar(const QString& sql, const QVariantList& binds = {}) { return year->scalar(sql, binds); }

    // The running balances agree with a replay of every posting.
    void expectBalancesReplay()
    {
        EXPECT_EQ(runningBalanceDrift(*year, 1400, 1600), QStringList());
    }

    double saldo(qint64 account)
    {
        return scalar("SELECT Saldo FROM KONTEN WHERE Kontonummer = ?", {account}).toDouble();
    }
};

template <typename T>
T* widget(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Pictures go to $KONTORIX_SCREENSHOT_DIR when set (docs/screenshots), else
// nowhere lasting: a temporary directory of the test.
inline void picture(QWidget* w)
{
    static TempDir fallback;
    const QString env = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
    const QString dir = env.isEmpty() ? fallback.path() : env;
    w->show();
    QTest::qWait(50);
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 1280) << w->objectName().toStdString();
    EXPECT_LE(image.height(), 800) << w->objectName().toStdString();
    EXPECT_TRUE(image.save(QDir(dir).filePath(w->objectName() + ".png")));
}

// Runs fn on the modal window of that name as soon as it shows; the test
// stays in the window's own event loop meanwhile.
inline void whenModal(const QString& objectName, std::function<void(QWidget*)> fn, int attempts = 300)
{
    QTimer::singleShot(10, [objectName, fn, attempts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible())
            fn(modal);
        else if (attempts > 0)
            whenModal(objectName, fn, attempts - 1);
        else
            ADD_FAILURE() << "window " << objectName.toStdString() << " never opened";
    });
}

// Shown and active, so that focus moves and fields are left as for a user.
inline void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// Types into a field as a user does and leaves it with Tab.
inline void enter(QWidget* w, const char* field, const QString& text)
{
    auto* e = widget<QLineEdit>(w, field);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

inline void enterText(QWidget* w, const char* combo, const QString& text)
{
    auto* c = widget<QComboBox>(w, combo);
    c->setFocus();
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), text);
}

inline void press(QWidget* w, const char* button)
{
    auto* b = widget<QPushButton>(w, button);
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace kx::test
