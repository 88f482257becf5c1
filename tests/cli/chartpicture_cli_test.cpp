#include "clirunner.h"

#include "cliapp.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx::test;

namespace {

// An SKR 03 company in 2009 with the bank account moving in three months,
// so a balance chart has bars both below and above zero.
struct ChartPicture : ::testing::Test {
    CliRunner cli;
    QTemporaryDir dir;

    void SetUp() override
    {
        auto r = cli.run({"company", "create", "--firma1", "Bild GmbH", "--chart", "SKR 03", "--year", "2009"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_EQ(cli.run({"company", "open", "1"}).exitCode, 0);
        for (const QStringList& p : {QStringList{"2009-03-10", "1200", "8400", "119"},
                                     QStringList{"2009-01-05", "4200", "1200", "59.50"},
                                     QStringList{"2009-04-01", "3400", "1200", "238"}}) {
            r = cli.run({"post", "--date", p[0], "--debit", p[1], "--credit", p[2], "--amount", p[3]});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }
};

// Pixels in a clear colour: the drawn series, not the black title, the grey
// axes and grid or the white ground.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (QColor(image.pixel(x, y)).hsvSaturation() > 100)
                ++count;
    return count;
}

} // namespace

TEST_F(ChartPicture, DrawsTheChartAsPngOfTheFixedSize)
{
    QImage bars;
    for (const QString& type : {QString(), QStringLiteral("pie")}) {
        const QString file = dir.filePath(type.isEmpty() ? "balken.png" : "kreis.png");
        QStringList args{"--format", "json", "chart", "--kind", "saldo", "--account", "1200", "--png", file};
        if (!type.isEmpty())
            args << "--type" << type;
        const auto r = cli.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject o = r.json().object();
        EXPECT_EQ(o.value("Ausgabe").toString(), file) << r.out.toStdString();
        EXPECT_EQ(o.value("Diagrammart").toString(), type.isEmpty() ? "bar" : "pie");

        QImage image(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(image.size(), QSize(1200, 800));
        EXPECT_GT(colouredPixels(image), 2000) << "the series is drawn, not only title and axes: "
                                               << type.toStdString();
        if (type.isEmpty())
            bars = image;
        else
            EXPECT_NE(image, bars) << "the pie is drawn as a pie";
    }

    // Without --png the values stay as they were.
    const auto r = cli.run({"--format", "json", "chart", "--kind", "gv", "--type", "line"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object().value("Reihe").toString(), "Buchjahr");
}

TEST_F(ChartPicture, RefusesAnUnknownTypeAndAnUnwritableFile)
{
    const QString file = dir.filePath("torte.png");
    auto r = cli.run({"chart", "--kind", "gv", "--type", "torte", "--png", file});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--type erwartet line, bar, area oder pie")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    // Named before the chart is computed, with the reason.
    r = cli.run({"chart", "--kind", "gv", "--png", dir.filePath("fehlt/gv.png")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "MELDUNG: Die Datei \"" + dir.filePath("fehlt/gv.png") + "\" kann nicht geschrieben werden: "
                     "Das Verzeichnis \"" + dir.filePath("fehlt") + "\" gibt es nicht.\n")
        << r.err.toStdString();
}

// The tests' own program has no widget application: there the command
// refuses instead of aborting inside Qt Charts.
TEST_F(ChartPicture, RefusesWithoutTheWidgetApplication)
{
    const QString file = dir.filePath("ohne.png");
    qputenv("XDG_CONFIG_HOME", QDir(cli.home()).filePath("config").toUtf8());
    qputenv("KONTORIX_HOME", QDir(cli.home()).filePath("standard").toUtf8());
    const int rc = kx::cli::run({"kontorix-cli", "--data", cli.data(), "chart", "--kind", "gv", "--png", file});
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("KONTORIX_HOME");
    EXPECT_EQ(rc, 3);
    EXPECT_FALSE(QFile::exists(file));
}
