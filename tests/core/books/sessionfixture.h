/*
 * SessionFixture gives each test a temporary home holding the data root P, a settings file,
 * scripted questions, a clock fixed at 2009-05-04 09:00 and a DataSession started on P in SetUp.
 * restart() replaces the session with a new one on the same state, questions and settings, so a
 * test can run the start again. create() builds a company from its name, using the first three
 * characters as the company number.
 */
#pragma once
#include "common/clock.h"
#include "common/progress.h"
#include "common/userquestions.h"
#include "books/companies.h"
#include "books/companystate.h"
#include "books/datasession.h"
#include "store/settingsstore.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kx::test {

// A data root prepared from the built templates, with a data session on it.
struct SessionFixture : ::testing::Test {
    TempDir home;
    QString P = QDir(home.path()).filePath("P");
    SettingsStore settings{home.filePath("ZEM-FIBU.ini")};
    CompanyState state;
    ScriptedQuestions ui;
    FixedClock clock{QDateTime(QDate(2009, 5, 4), QTime(9, 0))};
    NullProgress progress;
    std::unique_ptr<DataSession> session;

    void SetUp() override { ASSERT_TRUE(restart()); }

    bool restart()
    {
        session = std::make_unique<DataSession>(state, ui, settings);
        return session->start(P, shareDir());
    }

    CompanyResult create(const QString& firma, const QString& chart = "SKR 03", int year = 2009, int month = 1)
    {
        CompanyInput in;
        in.fields.insert("Firma1", firma);
        in.fields.insert("MandantenNr", firma.left(3));
        in.chart = chart;
        in.year = year;
        in.startMonth = month;
        return createCompany(P, in, ui, clock, session->locks(), progress);
    }
};

} // namespace kx::test
