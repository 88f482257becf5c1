/*
 * Creates two companies on different charts, opens company 1, and grabs the company chooser and
 * every page of the wizard in edit-current mode. Each picture must show signs of painting and is
 * saved. expectPainted samples every fourth pixel in both directions and wants more than four
 * distinct colours. It takes that as a sign that fields were drawn over the background.
 */
#include "companywindowsfixture.h"

#include "books/tmandant_ass.h"
#include "books/tmandant_be.h"

#include <QImage>
#include <QTabWidget>

using namespace kx;
using test::child;

using CompanyWindowPictures = test::CompanyWindowsFixture;

namespace {

// Pictures go to $KONTORIX_SCREENSHOT_DIR when set (docs/screenshots), else
// to the test's own directory.
QString pictureDir(const test::TempDir& fallback)
{
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
    return dir.isEmpty() ? fallback.path() : dir;
}

// For example, a 400 by 300 window gives 100 by 75 samples, which is 7500 pixels checked against
// the limit of four colours.
void expectPainted(QWidget* w, const QString& file)
{
    QTest::qWait(50);
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // A window that painted its fields has more than its background colour.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4) << file.toStdString();
    EXPECT_TRUE(image.save(file)) << file.toStdString();
}

} // namespace

TEST_F(CompanyWindowPictures, EveryWindowAndPagePaints)
{
    CompanyInput in;
    in.fields = {{"MandantenNr", "10001"}, {"Firma1", "Muster Handels GmbH"}, {"Name", "Muster"},
                 {"Vorname", "Erika"}, {"Strasse", "Hauptstraße 1"}, {"Plz", "34117"}, {"Ort", "Kassel"},
                 {"Telefon", "0561 123456"}, {"E-Mail", "info@muster.example"}, {"Steuernummer", "026 123 45678"},
                 {"Finanzamt", "Finanzamt Kassel"}, {"F_Finanznr", "2626"}, {"Bank", "Sparkasse Kassel"},
                 {"IBAN", "DE02520503530000123456"}};
    in.chart = "SKR 03";
    in.year = 2009;
    // ASSERT stops the test if either company cannot be created, because later steps need both
    // companies.
    ASSERT_TRUE(createCompany(P, in, ui, clock, session->locks(), progress).ok);
    CompanyInput second;
    second.fields = {{"MandantenNr", "10002"}, {"Vorname", "Max"}, {"Name", "Beispiel"}};
    second.chart = "SKR 04";
    second.year = 2009;
    ASSERT_TRUE(createCompany(P, second, ui, clock, session->locks(), progress).ok);
    ASSERT_TRUE(session->chooseCompany(1).ok());
    state.land = 6;

    const QString dir = pictureDir(home);
    gui::TMandant_be chooser(context());
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    expectPainted(&chooser, dir + "/company-chooser.png");

    // With context(true), passwords are editable, so the password page is grabbed in its editable
    // state.
    gui::TMandant_Ass wizard(context(true), WizardMode::EditCurrent, 1);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    auto* pages = child<QTabWidget>(&wizard, "PageControl");
    // Only the current tab is painted, so each page is made current before it is grabbed.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        expectPainted(&wizard, dir + QString("/company-wizard-page%1.png").arg(page + 1));
    }
}
