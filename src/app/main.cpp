/*
 * Starts the desktop bookkeeping application. It sets a German locale and Qt translations, reads
 * the --data option, and starts a data session on the resolved data root and share directory. It
 * then builds the main window, the password sign-on and the company flow around that session and
 * runs the event loop. If the session cannot start, the problem is shown and the exit code is 1; a
 * read-only data root only gives a warning. All objects are locals of main, so the session, state,
 * settings and questions outlive the window and flows declared after them.
 */
#include "common/clock.h"
#include "books/companyflow.h"
#include "shell/companyshell.h"
#include "shell/signonshell.h"
#include "common/applicationicon.h"
#include "books/companystate.h"
#include "books/datasession.h"
#include "store/paths.h"
#include "store/settingsstore.h"
#include "shell/guiquestions.h"
#include "shell/hauptfenster.h"
#include "shell/kontorixapplication.h"
#include "common/waitingwindow.h"
#include "shell/wheelfilter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    kx::gui::KontorixApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEM-Kontorix"));
    QApplication::setOrganizationName(QStringLiteral("ZEM-Software"));
    QApplication::setApplicationVersion(QStringLiteral(KONTORIX_VERSION));
    kx::gui::installApplicationIcon();
    // Accounts are dragged from the account list after 5 pixels of movement.
    QApplication::setStartDragDistance(5);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // Qt's own buttons and dialogs in German.
    QTranslator qtGerman;
    // The translator has to stay alive while installed; as a local of main it lasts until the
    // program exits. A failed load simply leaves Qt's texts untranslated.
    if (qtGerman.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("ZEM-Kontorix Finanzbuchhaltung"));
    args.addHelpOption();
    args.addVersionOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Datenverzeichnis (Programmverzeichnis)"),
                                        QStringLiteral("VERZEICHNIS"));
    args.addOption(dataOption);
    // Qt's process handles --help and --version itself and ends the program for them.
    args.process(app);

    kx::gui::WheelToCursorKeys wheel;
    // Because the filter is installed on the application object, it sees the events of every
    // widget.
    app.installEventFilter(&wheel);

    kx::CompanyState state;
    kx::SettingsStore settings;
    kx::gui::GuiQuestions ui;
    app.setQuestions(&ui);
    kx::gui::TWarten_Neu waiting;
    kx::DataSession session(state, ui, settings);
    // The session reports progress into the waiting window, which is closed once companyOpened
    // fires.
    session.setProgress(&waiting);
    // Without --data the option's value is an empty string, and resolveDataRoot decides the root
    // from that.
    if (!session.start(kx::resolveDataRoot(args.value(dataOption)), kx::resolveShareDir())) {
        ui.error(session.problem());
        return 1;
    }
    if (session.dataRootReadOnly())
        ui.warning(QStringLiteral("Das Datenverzeichnis ") + QDir::toNativeSeparators(state.Programmverzeichnis)
                   + QStringLiteral(" ist schreibgeschützt: Sie können die Bücher ansehen, aber nichts ändern."));

    kx::SystemClock clock;
    kx::gui::THauptfenster window(session, ui, settings);
    window.setClock(clock);
    // Questions and messages asked from here on are parented to the main window.
    ui.setParentWidget(&window);
    // Asks for the password when a protected company opens.
    kx::gui::SignOnShell signOn(session, ui, window);

    // The company-year of the last run opens when the window first shows;
    // without one the company chooser takes over.
    kx::gui::CompanyFlow companies({session, ui, clock, settings, false}, &window);
    // The window's company actions are wired to the flow before the window shows, so that the
    // flow's opening on first show is in place.
    kx::gui::connectCompanyWindows(window, companies);
    QObject::connect(&companies, &kx::gui::CompanyFlow::companyOpened, &waiting, &kx::gui::TWarten_Neu::finish);
    window.showMaximized();
    return app.exec();
}
