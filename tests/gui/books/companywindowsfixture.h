#pragma once
#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "books/companies.h"
#include "books/companystate.h"
#include "books/datasession.h"
#include "store/settingsstore.h"
#include "books/companywindowscontext.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kx::test {

// A data root prepared from the built templates, a data session on it and
// the context the company windows are made with. Questions are scripted.
struct CompanyWindowsFixture : ::testing::Test {
    TempDir home;
    QString P = QDir(home.path()).filePath("P");
    SettingsStore settings{home.filePath("ZEM-FIBU.ini")};
    CompanyState state;
    ScriptedQuestions ui;
    FixedClock clock{QDateTime(QDate(2009, 5, 4), QTime(9, 0))};
    NullProgress progress;
    std::unique_ptr<DataSession> session;

    void SetUp() override
    {
        session = std::make_unique<DataSession>(state, ui, settings);
        ASSERT_TRUE(session->start(P, shareDir())) << session->problem().toStdString();
    }

    gui::CompanyWindowsContext context(bool passwordsEditable = false)
    {
        return {*session, ui, clock, settings, passwordsEditable};
    }

    CompanyResult create(const QString& firma, const QString& number)
    {
        CompanyInput in;
        in.fields.insert("Firma1", firma);
        in.fields.insert("MandantenNr", number);
        in.chart = "SKR 03";
        in.year = 2009;
        return createCompany(P, in, ui, clock, session->locks(), progress);
    }
};

template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void type(QWidget* w, const char* field, const QString& text)
{
    auto* e = child<QLineEdit>(w, field);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

inline void click(QWidget* w, const char* button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// Clicks a radio button on its indicator, where a user would.
inline void choose(QWidget* w, const char* radio)
{
    auto* r = child<QRadioButton>(w, radio);
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
}

// Runs fn on the modal window of that name as soon as it is shown; the test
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

} // namespace kx::test
