/*
 * Runs a list print of generated records through the report engine and keeps the progress texts it
 * reports. NumberedLines yields a chosen number of records, each with one name. linesJob wraps a
 * fresh cursor of these records in a PrintJob on TEXTAUSW.LST. RecordedProgress stores every
 * setAction text, so the test can check which record and page numbers were announced, and that a
 * short print announces none.
 */
#include "common/progress.h"
#include "reports/printrun.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Numbered lines printed through the delivered one-line-per-record list.
class NumberedLines final : public ReportRecords {
public:
    explicit NumberedLines(int count) : count_(count) {}
    bool next() override
    {
        // at_ is raised before the comparison, so records are numbered from 1 and next() returns
        // false once count_ is passed. With count 3, the records are 1, 2 and 3.
        if (++at_ > count_)
            return false;
        // Reset for each record, so no name from the previous line carries over.
        names_ = NameList();
        names_.set(QStringLiteral("TEXT.ZEILE"), QStringLiteral("Zeile %1").arg(at_));
        return true;
    }
    const NameList& names() const override { return names_; }
    QString error() const override { return {}; }

private:
    int count_;
    int at_ = 0;
    NameList names_;
};

struct RecordedProgress final : Progress {
    QStringList actions;
    void setAction(const QString& text) override { actions << text; }
};

PrintJob linesJob(int count)
{
    PrintJob job;
    job.projectFile = QStringLiteral("TEXTAUSW.LST");
    job.type = ProjectType::List;
    // Each call creates a new cursor that starts again at record 1.
    job.openRecords = [count] { return std::make_unique<NumberedLines>(count); };
    return job;
}

TEST(PrintProgress, ALongPrintNamesTheNextPageAndTheRecordItHasComeTo)
{
    RecordedProgress progress;
    ReportJob engine;
    QString error;
    ASSERT_TRUE(runPrintJob(linesJob(1500), shareDir() + "/reports", engine, &error, &progress))
        << error.toStdString();
    // More than ten pages make sure the run lasts long enough to report several pages and records.
    ASSERT_GT(engine.pageCount(), 10);
    EXPECT_TRUE(progress.actions.contains("600. Datensatz")) << progress.actions.join('\n').toStdString();
    EXPECT_TRUE(progress.actions.contains("1500. Datensatz"));
    EXPECT_TRUE(progress.actions.contains(QStringLiteral("nächste Seite: %1").arg(engine.pageCount())))
        << progress.actions.join('\n').toStdString();
    EXPECT_FALSE(progress.actions.filter(" von ").size()) << "no count of an unknown total";
    for (const QString& action : progress.actions.filter("Datensatz"))
        EXPECT_GE(action.section('.', 0, 0).toInt(), 500) << "a print is long from its 500th record on";

    // A short print shows no progress, so no waiting window comes up.
    RecordedProgress quiet;
    ReportJob shortEngine;
    ASSERT_TRUE(runPrintJob(linesJob(120), shareDir() + "/reports", shortEngine, &error, &quiet));
    // 120 lines still fill more than one page, so the silence comes from the low record count, not
    // from a one-page print.
    EXPECT_GT(shortEngine.pageCount(), 1);
    EXPECT_TRUE(quiet.actions.isEmpty()) << quiet.actions.join('\n').toStdString();
}

} // namespace
} // namespace kx::test
