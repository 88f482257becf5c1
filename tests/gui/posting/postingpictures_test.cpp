/*
 * Renders each posting window with sample data, saves it as a PNG picture and checks along the way
 * that no named control is cut off. Twelve alternating revenue and expense postings, two of them
 * put into split group 1, and one posting with area 1 are stored first. The windows are then
 * opened one after another, each in its own scope, so each is destroyed before the next one opens.
 */
#include "postingwindowfixture.h"

#include "posting/finanzkontowahl.h"
#include "posting/skontorechner.h"
#include "posting/tbu_suche.h"

#include <QDir>
#include <QImage>

namespace kx::gui {
namespace {

using PostingPictures = test::PostingWindowFixture;

// Pictures go to $KONTORIX_SCREENSHOT_DIR when set (docs/screenshots), else
// to the test's own directory. Every control must lie inside its window at
// the size it opens with, within 1280x800.
void picture(QWidget* w, const QString& name)
{
    // When the variable is unset, qEnvironmentVariable returns its second argument, so the picture
    // lands in the working directory.
    const QString dir = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR", QDir::currentPath());
    w->show();
    QTest::qWait(50);
    EXPECT_LE(w->width(), 1280) << name.toStdString();
    EXPECT_LE(w->height(), 800) << name.toStdString();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // Hidden and unnamed children and Qt's internal qt_ widgets are skipped, so only the
        // form's own controls are checked.
        if (!c->isVisible() || c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
            continue;
        // The child's origin is mapped into window coordinates so that its rectangle can be
        // compared with the window's own rect.
        const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(r)) << name.toStdString() << ": " << c->objectName().toStdString() << " is cut off";
    }
    const QImage image = w->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir(dir).filePath(name)));
    w->hide();
}

TEST_F(PostingPictures, EveryPostingWindowPaints)
{
    ASSERT_TRUE(year->exec("INSERT INTO BUCH_TXT (Buchungstext) VALUES ('Miete Büro'), ('Porto'), ('Verkauf')"));
    for (int i = 0; i < 12; ++i) {
        // Even i books 1200 against 8400 with key 1 and odd i books 4200 against 1000 with key 2;
        // the amounts rise by 17, from 100 for i = 0 to 287 for i = 11.
        StoreRequest r = request(i % 2 ? 4200 : 1200, i % 2 ? 1000 : 8400, QString::number(100 + i * 17), i % 2 ? 2 : 1);
        r.posting.buchungsnummer = QString("RE%1").arg(i + 1);
        r.posting.buchungstext = i % 2 ? "Miete Büro" : "Verkauf Ware";
        ASSERT_EQ(store(r).status, StoreStatus::Stored);
    }
    ASSERT_TRUE(year->exec("UPDATE BUCHUNG SET Splittnummer = 1 WHERE BuchNr IN (3, 4)"));
    StoreRequest final = request(1200, 8400, "238", 1);
    final.area = 1;
    final.posting.buchungsnummer = "D1";
    ASSERT_EQ(store(final).status, StoreStatus::Stored);

    {
        TBuchen w(*context, TBuchen::Batch);
        w.resize(1000, 640);
        child<QLineEdit>(&w, "TSoll")->setText("1200");
        child<QLineEdit>(&w, "THaben")->setText("8400");
        child<QComboBox>(&w, "CB_MwSt")->setCurrentIndex(1);
        child<QLineEdit>(&w, "Betrag")->setText("119,00");
        picture(&w, "TBuchen_stapel.png");
    }
    {
        TBuchen w(*context, TBuchen::Dialog);
        w.resize(1000, 640);
        picture(&w, "TBuchen_dialog.png");
    }
    {
        TBuchen w(*context, TBuchen::CashBook, 1000, "Kasse~#~KA");
        w.resize(1000, 640);
        child<QLineEdit>(&w, "TKasse")->setText("4200");
        picture(&w, "TBuchen_kasse.png");
    }
    {
        TBu_suche w(*context, SearchTable::Postings, 0, 0);
        picture(&w, "TBu_suche.png");
    }
    {
        Skontorechner w(Amount::fromText("119"));
        picture(&w, "Skontorechner.png");
    }
    {
        Finanzkontowahl w(*context);
        picture(&w, "Finanzkontowahl.png");
    }
}

} // namespace
} // namespace kx::gui
