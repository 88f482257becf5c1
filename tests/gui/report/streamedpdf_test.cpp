// A print job written to PDF page by page (printJobToPdfFile): the pages and
// records of the whole job, the file whole or not at all.
#include "reports/printrun.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kx {
namespace {

// Journal records from memory; each opening may give another number of them.
class CountedRecords : public ReportRecords {
public:
    explicit CountedRecords(int count) : count_(count) {}
    bool next() override
    {
        if (at_ >= count_)
            return false;
        ++at_;
        names_ = NameList();
        names_.set(QStringLiteral("Buchungsnummer"), QStringLiteral("RE%1").arg(at_));
        names_.set(QStringLiteral("Datum"), QStringLiteral("2009-06-15"));
        names_.set(QStringLiteral("Buchungstext"), QStringLiteral("Buchung %1").arg(at_));
        names_.set(QStringLiteral("Brutto"), QStringLiteral("11.90"));
        return true;
    }
    const NameList& names() const override { return names_; }
    QString error() const override { return {}; }

private:
    int count_;
    int at_ = 0;
    NameList names_;
};

PrintJob journalJob(QList<int> counts)
{
    PrintJob job;
    job.projectFile = QStringLiteral("BU_JOUR.LST");
    job.type = ProjectType::List;
    job.variables.set(QStringLiteral("ZEITRAUM"), QStringLiteral("Gesamtjahr 2009"));
    auto opened = std::make_shared<int>(0);
    job.openRecords = [counts, opened] {
        const int count = counts.value(*opened, counts.constLast());
        ++*opened;
        return std::make_unique<CountedRecords>(count);
    };
    return job;
}

QString reports() { return QDir(test::shareDir()).filePath(QStringLiteral("reports")); }

int pagesInPdf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

TEST(StreamedPdf, HasThePagesAndRecordsOfTheWholeJob)
{
    const PrintJob job = journalJob({300});
    ReportJob whole;
    QString error;
    ASSERT_TRUE(runPrintJob(job, reports(), whole, &error)) << error.toStdString();
    ASSERT_GT(whole.pageCount(), 2);

    test::TempDir dir;
    const QString file = dir.filePath(QStringLiteral("journal.pdf"));
    const auto printed = printJobToPdfFile(job, reports(), file, &error);
    ASSERT_TRUE(printed) << error.toStdString();
    EXPECT_EQ(printed->pages, whole.pageCount());
    EXPECT_EQ(printed->records, 300);
    EXPECT_EQ(pagesInPdf(file), whole.pageCount());
}

// The page total comes from a counting run; records that changed before the
// printing run would print "Seite 9 von 8": no file then, and a file already
// at the place stays as it was.
TEST(StreamedPdf, RecordsChangedBetweenTheRunsOrAnUnwritablePlaceGiveNoFile)
{
    test::TempDir dir;
    const QString file = dir.filePath(QStringLiteral("journal.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    QString error;
    EXPECT_FALSE(printJobToPdfFile(journalJob({100, 400}), reports(), file, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("während des Drucks geändert"))) << error.toStdString();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("alt"));

    error.clear();
    const QString nowhere = dir.filePath(QStringLiteral("fehlt/journal.pdf"));
    EXPECT_FALSE(printJobToPdfFile(journalJob({10}), reports(), nowhere, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("kann nicht geschrieben werden"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
} // namespace kx
