/*
 * Drives the report windows from the outside: the print dialog writing PDF and HTML files, its
 * preview paged with the keyboard, the warning for an unreadable project, the account view handing
 * its listed rows to the dialog, and the print launcher with its layout designer. The fixture adds
 * a temporary output directory, the path of the shipped report projects, screenshot saving and a
 * polling hook that acts on a modal preview once it is visible. Each test builds its windows on
 * the fixture's state and ui, then checks the messages and questions ui recorded together with the
 * files written.
 */
#include "../accounts/accountwindowsfixture.h"
#include "../shell/modalhelper.h"

#include "accounts/tkontoansicht.h"
#include "report/reportfiles.h"
#include "report/reportpreview.h"
#include "report/tdruckerausgabe.h"
#include "report/tdruckeinstellung.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kx::gui {
namespace {

class PrintWindows : public test::AccountWindowsFixture {
protected:
    // Resolves a shipped project below "reports/" of the share directory, so "KONTEN.LST" becomes
    // <share>/reports/KONTEN.LST.
    QString deliveredProject(const QString& name) const
    {
        return QDir(test::shareDir()).filePath(QStringLiteral("reports/") + name);
    }
    static QString screenshotDir(const test::TempDir& fallback)
    {
        // A set, non-empty variable wins, so screenshots can be gathered in one place; otherwise
        // they land in the directory passed in.
        const QString env = qEnvironmentVariable("KONTORIX_SCREENSHOT_DIR");
        return env.isEmpty() ? fallback.path() : env;
    }
    static void picture(QWidget* w, const QString& dir, const QString& name)
    {
        // The short wait lets pending paint events run before grab(); a failed ASSERT here only
        // leaves this helper, not the calling test.
        QTest::qWait(50);
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(dir).filePath(name)));
    }
    // The waiting window of a long list may come first: act on the preview.
    static void onPreview(std::function<void(ReportPreview*)> act)
    {
        // The preview runs modally, so the click that opens it blocks; the action must come from
        // the event loop inside that modal run. The timer polls every 10 ms and skips any other
        // modal window, such as the waiting window, until a visible ReportPreview is active.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* w = qobject_cast<ReportPreview*>(QApplication::activeModalWidget()); w && w->isVisible()) {
                // Stopping before act() makes the action run once, even if act() spins the event
                // loop again.
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start();
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // An unreadable file gives an empty array, so later content checks fail instead of
        // throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Receives the PDF and HTML files and, without the environment variable, the screenshots.
    test::TempDir out;
};

TEST_F(PrintWindows, PdfOutputWritesTheAccountListOfTheYear)
{
    // No rows are handed in here, unlike the account-view test, which passes the rows the view
    // listed.
    TDruckerausgabe dialog(reportContextOf(state), ui, printkind::Account, deliveredProject("KONTEN.LST"), std::nullopt);
    QStringList asked;
    // The chooser records each format the dialog asks for and answers with a path in out; exactly
    // one "PDF" request is expected.
    dialog.setFileChooser([&](const QString& format) {
        asked << format;
        return out.filePath("konten.pdf");
    });
    dialog.show();
    picture(&dialog, screenshotDir(out), "Druckerausgabe.png");
    auto* print = dialog.findChild<QPushButton*>("BB_Drucken");
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->isDefault());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("BB_Einrichten")->isVisibleTo(&dialog));
    dialog.findChild<QPushButton*>("BB_PDF")->click();

    EXPECT_EQ(asked, QStringList{"PDF"});
    // No question; the one message says where the file went, the full path.
    EXPECT_EQ(ui.texts(), QStringList{"Gespeichert unter: " + QDir::toNativeSeparators(out.filePath("konten.pdf"))});
    // The dialog names the report, not its project file, under a title it
    // has room for.
    EXPECT_EQ(dialog.findChild<QLabel*>("LB_Projekt")->text(), "Kontenliste");
    // The dialog must be at least 100 pixels wider than its title text, so the title is never cut.
    EXPECT_GT(dialog.width(), dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 100);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QByteArray pdf = read(out.filePath("konten.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(20).toStdString();
    // Each pattern ends in a newline, carriage return or space, so "/Type /Pages" objects are not
    // counted; more than one page object shows the chart was not cut to one page.
    EXPECT_GT(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1)
        << "the whole chart spans several pages";
}

TEST_F(PrintWindows, PreviewShowsPageOneAndPagesWithTheKeyboard)
{
    TDruckerausgabe dialog(reportContextOf(state), ui, printkind::Account, deliveredProject("KONTEN.LST"), std::nullopt);
    dialog.show();
    QString first, afterPageDown, atEnd, atHome;
    int total = 0;
    // Registered before the click, since the click blocks until the preview closes.
    onPreview([&](ReportPreview* preview) {
        auto* position = preview->findChild<QLabel*>("LB_Seite");
        total = preview->pageCount();
        first = position->text();
        picture(preview, screenshotDir(out), "Vorschau.png");
        QTest::keyClick(preview, Qt::Key_PageDown);
        afterPageDown = position->text();
        QTest::keyClick(preview, Qt::Key_End);
        atEnd = position->text();
        QTest::keyClick(preview, Qt::Key_Home);
        atHome = position->text();
        const double before = preview->zoom();
        QTest::keyClick(preview, Qt::Key_Plus);
        EXPECT_GT(preview->zoom(), before);
        // Closing the preview ends its modal run, so the click below returns and the captured
        // texts can be checked.
        preview->findChild<QPushButton*>("BB_Schliessen")->click();
    });
    dialog.findChild<QPushButton*>("BB_Vorschau")->click();

    // More than one page is needed, or page 2 and the end page could not differ from page 1.
    ASSERT_GT(total, 1);
    EXPECT_EQ(first, QStringLiteral("Seite 1 von %1").arg(total));
    EXPECT_EQ(afterPageDown, QStringLiteral("Seite 2 von %1").arg(total));
    EXPECT_EQ(atEnd, QStringLiteral("Seite %1 von %1").arg(total));
    EXPECT_EQ(atHome, QStringLiteral("Seite 1 von %1").arg(total));
    // Paging through the preview must not ask anything.
    EXPECT_TRUE(ui.asked().isEmpty());
}

TEST_F(PrintWindows, BrokenProjectShowsTheEngineMessageAndWritesNothing)
{
    const QString broken = out.filePath("KONTEN.LST");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An unterminated JSON object, so the engine fails to read the project.
        f.write("{ \"format\": 1, \"kind\": \"list\", ");
    }
    TDruckerausgabe dialog(reportContextOf(state), ui, printkind::Account, broken, std::nullopt);
    dialog.setFileChooser([&](const QString&) { return out.filePath("konten.pdf"); });
    // run() reports the failure with false, after one warning that names the project path.
    EXPECT_FALSE(dialog.run(PrintDestination::Pdf));

    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_EQ(ui.asked().first().question.kind, Question::Kind::Warning);
    const QString text = ui.texts().first();
    EXPECT_TRUE(text.startsWith("Es ist ein Fehler beim Drucken aufgetreten Nr:")) << text.toStdString();
    EXPECT_TRUE(text.contains(broken)) << text.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("konten.pdf")));
}

TEST_F(PrintWindows, AccountListPrintsTheAccountsOfTheChosenNode)
{
    std::optional<ReportDataset> handed;
    QString project;
    int kind = -1;
    // Replaces printing with a capture of the report kind, project name and dataset the account
    // view hands over.
    context.print = [&](QWidget*, int k, const QString& p, const ReportDataset& rows) {
        kind = k;
        project = p;
        handed = rows;
    };
    TKontoansicht list(context);
    list.show();
    auto* tree = child<QTreeWidget>(&list, "TV_Zuordnung");
    tree->setCurrentItem(
        item(tree, QStringLiteral("IV. Kassenbestand, Bundesbankguthaben, Guthaben bei Kreditinstituten und Schecks")));
    auto* print = child<QPushButton>(&list, "SP_Drucken");
    ASSERT_TRUE(print->isEnabled());
    print->click();
    ASSERT_TRUE(handed);
    EXPECT_EQ(kind, printkind::Account);
    EXPECT_EQ(project, QStringLiteral("KONTEN.LST"));

    // The rows handed over print exactly the listed accounts.
    TDruckerausgabe dialog(reportContextOf(state), ui, kind, deliveredProject(project), handed);
    dialog.setFileChooser([&](const QString&) { return out.filePath("konten.html"); });
    // HTML output is used because its cell texts can be searched directly.
    ASSERT_TRUE(dialog.run(PrintDestination::Html)) << ui.texts().join('\n').toStdString();
    const QString html = QString::fromUtf8(read(out.filePath("konten.html")));
    // The angle brackets match a whole cell, so 1200 inside a longer number does not count.
    EXPECT_TRUE(html.contains(">1200<")) << "the bank account of the node";
    EXPECT_FALSE(html.contains(">8400<")) << "revenue is no account of the node";
}

TEST_F(PrintWindows, LauncherWithoutAChoiceAsksForOne)
{
    TDruckeinstellung launcher(reportContextOf(state), state.AktJahr, ui);
    launcher.show();
    picture(&launcher, screenshotDir(out), "Druckeinstellung.png");
    auto* tabs = launcher.findChild<QTabWidget*>("PC_Seiten");
    ASSERT_TRUE(tabs);
    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i)
        pages << tabs->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Journale", "Zahnungsverkehr", "Werkzeuge"})) << "no VAT module in P";
    auto* change = launcher.findChild<QPushButton*>("BB_Aendern");
    // With no form chosen, the default button's click must end in exactly one warning.
    ASSERT_TRUE(change->isDefault());
    change->click();
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_EQ(ui.asked().first().question.kind, Question::Kind::Warning);
    EXPECT_EQ(ui.texts(), QStringList{"Wählen Sie bitte das Formular aus, welches Sie verändern möchten!"});
}

TEST_F(PrintWindows, DesignerChangesATextShowsItAndSavesTheProject)
{
    // A changed project goes to the program directory and is found there.
    const QString saved = QDir(state.Programmverzeichnis).filePath("KONTEN.LST");
    // The file must not exist beforehand, so reading it afterwards proves the designer wrote it.
    ASSERT_FALSE(QFile::exists(saved));
    TDruckeinstellung launcher(reportContextOf(state), state.AktJahr, ui);
    QRadioButton* accounts = nullptr;
    for (QRadioButton* r : launcher.findChildren<QRadioButton*>())
        if (r->text() == QStringLiteral("Kontenblätter"))
            accounts = r;
    ASSERT_TRUE(accounts);
    accounts->setChecked(true);
    bool opened = false;
    // changeLayout() calls this hook with the designer it opens; "opened" is checked once
    // changeLayout() has returned.
    launcher.setDesignerHook([&](ReportDesigner& designer) {
        opened = true;
        EXPECT_EQ(designer.windowTitle(), QStringLiteral("Kontenliste entwerfen"));
        designer.show();
        auto* tree = designer.findChild<QTreeWidget*>("TV_Baender");
        const auto found = tree->findItems("Kontenliste", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        tree->setCurrentItem(found.first());
        auto* text = designer.findChild<QLineEdit*>("ED_Text");
        ASSERT_TRUE(text->isEnabled());
        text->selectAll();
        QTest::keyClicks(text, "Konten von {FIRMA_FIRMA1}");
        // The preview fills the placeholder from the company data of the state, so the text shows
        // the company name.
        EXPECT_TRUE(designer.previewTexts().contains("Konten von Konten GmbH"))
            << designer.previewTexts().join('|').toStdString();

        // An element higher than its band would not read back: shown, not saved.
        auto* height = designer.findChild<QDoubleSpinBox*>("ED_Hoehe");
        const double before = height->value();
        // An element of height 500 exceeds its band; the error label appears, save() refuses and
        // asks one question.
        height->setValue(500);
        EXPECT_TRUE(designer.findChild<QLabel*>("LB_Fehler")->isVisibleTo(&designer));
        EXPECT_FALSE(designer.save());
        EXPECT_EQ(ui.asked().size(), 1);
        // Restoring the old height hides the error again, so the button click below can save.
        height->setValue(before);
        EXPECT_FALSE(designer.findChild<QLabel*>("LB_Fehler")->isVisibleTo(&designer));
        picture(&designer, screenshotDir(out), "Designer.png");

        designer.findChild<QPushButton*>("BB_Speichern")->click();
    });
    ASSERT_TRUE(launcher.changeLayout());
    ASSERT_TRUE(opened);

    // Reads the saved project back and looks for the new text among the page header elements.
    const ProjectRead read = readReportProject(saved);
    ASSERT_TRUE(read.project) << read.error.text.toStdString();
    QStringList texts;
    for (const ReportElement& e : read.project->pageHeader.elements)
        texts << e.text;
    EXPECT_TRUE(texts.contains("Konten von {FIRMA_FIRMA1}")) << texts.join('|').toStdString();
    // Asked with the lowercase name, the lookup still resolves to the project saved in the program
    // directory.
    EXPECT_EQ(reportProjectPath(state.Programmverzeichnis, "konten.lst"), saved);
}

} // namespace
} // namespace kx::gui
