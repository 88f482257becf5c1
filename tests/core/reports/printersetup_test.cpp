#include "reports/printersetup.h"

#include "report/reportproject.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx {
namespace {

ReportProject card(const QString& printer)
{
    ReportProject p;
    p.kind = ProjectKind::Card;
    p.title = QStringLiteral("Seite");
    p.printer.printer = printer;
    p.printer.copies = printer.isEmpty() ? 1 : 2;
    p.printer.duplex = !printer.isEmpty();
    return p;
}

// The back page of a two-sided form takes the front page's printer; the
// delivered back page stays as shipped, the user's copy carries it.
TEST(PrinterSetup, TheBackPageTakesTheFrontPagesPrinterInTheUsersCopy)
{
    QTemporaryDir delivered, program;
    const QString front = QDir(delivered.path()).filePath("UST_ZEM1.CRD");
    const QString back = QDir(delivered.path()).filePath("UST_ZEM2.CRD");
    const QString userBack = QDir(program.path()).filePath("UST_ZEM2.CRD");
    ReportError written;
    ASSERT_TRUE(writeReportProject(card({}), back, &written)) << written.text.toStdString();
    QString error;

    // No printer chosen for the front: nothing to hand on, nothing written.
    ASSERT_TRUE(writeReportProject(card({}), front, &written));
    EXPECT_TRUE(copyPrinterSetup(front, back, program.path(), &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(userBack));

    ASSERT_TRUE(writeReportProject(card("Büro-Laser"), front, &written));
    EXPECT_TRUE(copyPrinterSetup(front, back, program.path(), &error)) << error.toStdString();
    const ProjectRead copy = readReportProject(userBack);
    ASSERT_TRUE(copy.project) << copy.error.text.toStdString();
    EXPECT_EQ(copy.project->printer, card("Büro-Laser").printer);
    EXPECT_TRUE(readReportProject(back).project->printer.printer.isEmpty());

    EXPECT_FALSE(copyPrinterSetup(front, QDir(delivered.path()).filePath("FEHLT.CRD"), program.path(), &error));
    EXPECT_TRUE(error.contains("FEHLT.CRD")) << error.toStdString();
}

} // namespace
} // namespace kx
