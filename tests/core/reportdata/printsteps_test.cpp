/*
 * Tests the helpers that set up a print run: start options and export format per destination,
 * export parameters, error and progress texts, and when printer setup is offered.
 */
#include "reportdata/printsteps.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

TEST(PrintSteps, DestinationsStartWithTheirOptionsAndFormats)
{
    struct Case {
        PrintDestination destination;
        int options;
        const char* format;
    };
    // Print and preview have no export format; PDF and HTML share one option value and differ only
    // in format.
    const Case cases[] = {
        {PrintDestination::Print, 0, ""},
        {PrintDestination::Preview, 512, ""},
        {PrintDestination::Pdf, 2048, "PDF"},
        {PrintDestination::Html, 2048, "HTML"},
    };
    for (const Case& c : cases) {
        const PrintStart s = printStartFor(c.destination);
        EXPECT_EQ(s.options, c.options);
        EXPECT_EQ(s.exportFormat, c.format);
    }
    // Without a dialog an empty format gets its own option value, while PDF keeps the export value
    // and format.
    EXPECT_EQ(printStartWithoutDialog("").options, 256);
    EXPECT_EQ(printStartWithoutDialog("PDF").options, 2048);
    EXPECT_EQ(printStartWithoutDialog("PDF").exportFormat, "PDF");
}

TEST(PrintSteps, OnlyAJpegExportRunsQuietly)
{
    // Only PICTURE_JPEG runs quietly and passes no file or path. Other formats run visibly with an
    // empty file and path, and no format gives no parameters.
    EXPECT_EQ(exportParameters("PICTURE_JPEG"), (QList<NamedText>{{"Export.Quiet", "1"}}));
    EXPECT_EQ(exportParameters("PDF"),
              (QList<NamedText>{{"Export.Quiet", "0"}, {"Export.File", ""}, {"Export.Path", ""}}));
    EXPECT_TRUE(exportParameters("").isEmpty());
}

TEST(PrintSteps, AStartErrorNamesCodeProjectAndEngineTextButACancelIsSilent)
{
    EXPECT_EQ(printStartErrorText(-10, "/p/BU_JOUR.LST", "Datei fehlt"),
              "Es ist ein Fehler beim Drucken aufgetreten Nr:-10\n/p/BU_JOUR.LST\nDatei fehlt");
    // A cancel by the user yields empty text, so no error is shown.
    EXPECT_EQ(printStartErrorText(kPrintCancelledByUser, "/p/BU_JOUR.LST", "Abbruch"), "");
    EXPECT_EQ(nextPageText(3), QString::fromUtf8("nächste Seite: 3"));
    EXPECT_EQ(recordProgressText(12), "12. Datensatz");
}

TEST(PrintSteps, PrinterSetupIsForListAndCardProjectsBelowKind100)
{
    // Only list and card projects with a kind below 100 offer printer setup; labels never do.
    EXPECT_TRUE(printerSetupOffered(ProjectType::List, 1));
    EXPECT_TRUE(printerSetupOffered(ProjectType::Card, 21));
    EXPECT_FALSE(printerSetupOffered(ProjectType::Label, 1));
    EXPECT_FALSE(printerSetupOffered(ProjectType::List, 100));
}

} // namespace
} // namespace kx::test
