/*
 * Fills an empty year with cost centres, posting texts and one customer with address and bank
 * data. It then shows each master data window in turn, grabs it as an image, checks that the image
 * holds more than a few colours, and saves it as a PNG.
 */
#include "accounts/tadress_form.h"
#include "accounts/tbank_form.h"
#include "accounts/tbuchungstexte.h"
#include "accounts/tfm_kostenstellen.h"
#include "masterdatafixture.h"

#include <QImage>

namespace kx::gui {
namespace {

using MasterDataPictures = test::MasterDataFixture;

// Pictures go to $KONTORIX_SCREENSHOT_DIR when set (docs/screenshots), else
// to the test's own directory.
void picture(QWidget* w, const QString& dir, const QString& name)
{
    w->show();
    // The short wait lets pending layout and paint events run before the grab.
    QTest::qWait(50);
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Only every fourth pixel in each direction is sampled, e.g. 7,500 samples for 400×300. More
    // than four distinct colours means more was painted than a plain background.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4) << "painted: " << name.toStdString();
    EXPECT_TRUE(image.save(QDir(dir).filePath(name)));
    // Hiding the window keeps it out of the way of the next picture.
    w->hide();
}

TEST_F(MasterDataPictures, EveryWindowPaints)
{
    // The third cost centre is inactive, so the picture shows both states.
    ASSERT_TRUE(db->exec("INSERT INTO Kostenstelle (Art, Nummer, Kostenstelle, Aktiv) VALUES "
                         "(0, '100', 'Vertrieb', 1), (0, '200', 'Werkstatt', 1), (0, '300', 'Verwaltung', 0)"));
    ASSERT_TRUE(db->exec("INSERT INTO BUCH_TXT (Buchungstext) VALUES ('Miete Büro'), ('Porto'), ('Tanken')"));
    ASSERT_TRUE(db->exec("INSERT INTO KONTEN (Kontonummer, Kontobezeichnung, Ebene0, Adresse, Bank, Bankleitzahl, "
                         "Bank_KontoNr, Bank_BIC, Bank_IBAN) VALUES (10001, 'Muster GmbH - 34117 Kassel', 4, 1, "
                         "'Sparkasse Kassel', '52050353', '123456', 'HELADEF1KAS', 'DE02520503530000123456')"));
    ASSERT_TRUE(db->exec("INSERT INTO ADRESSEN (KNummer, Kontonummer, Kundennummer, Firma1, Strasse, Land, PLZ, ORT, "
                         "Telefon, EMail, EGID, Skonto1, Tage1, Tage3) VALUES (1, 10001, 'K-4711', 'Muster GmbH', "
                         "'Hauptstraße 1', 'Deutschland', '34117', 'Kassel', '0561 123456', 'info@muster.example', "
                         "'DE123456789', 2, 10, 30)"));
    const QString env = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
    // An empty or unset variable falls back to the fixture's temporary directory.
    const QString out = env.isEmpty() ? dir.path() : env;

    TFM_Kostenstellen centres(year, CostKind::CostCentre, settings, ui);
    picture(&centres, out, "kostenstellen.png");
    TBuchungstexte texts(year, ui);
    picture(&texts, out, "buchungstexte.png");
    // The dereference relies on account 10001 having been inserted above.
    AccountContact account = *readAccountContact(*db, 10001);
    TAdress_form address(year, account, true, ui);
    picture(&address, out, "adressverwaltung.png");
    TBank_form bank(year, account, ui);
    picture(&bank, out, "bankverbindung.png");
}

} // namespace
} // namespace kx::gui
