#include "common/clock.h"
#include "datastore/companyflow.h"
#include "datastore/companyshell.h"
#include "datastore/datasession.h"
#include "datastore/paths.h"
#include "datastore/settingsstore.h"
#include "shell/hauptfenster.h"
#include "shell/shellsettings.h"
#include "shell/wheelfilter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEM-Kontorix"));
    QApplication::setOrganizationName(QStringLiteral("ZEM-Software"));
    QApplication::setStartDragDistance(5);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // Qt's own buttons and dialogs in German.
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("ZEM-Kontorix Finanzbuchhaltung"));
    args.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Datenverzeichnis"),
                                        QStringLiteral("VERZEICHNIS"));
    args.addOption(dataOption);
    args.process(app);

    const QString programDir = kx::resolveDataRoot(args.value(dataOption));
    QDir().mkpath(programDir);

    kx::gui::WheelToCursorKeys wheel;
    app.installEventFilter(&wheel);

    kx::gui::IniShellSettings settings(kx::gui::IniShellSettings::defaultFileName());
    kx::gui::THauptfenster w(programDir, &settings);

    // The company state and data session of this run; the company windows
    // open the last company-year when the main window first shows.
    kx::CompanyState state;
    kx::SettingsStore workstation;
    kx::DataSession session(state, w.questions(), workstation);
    if (!session.start(programDir, kx::resolveShareDir())) {
        w.questions().error(session.problem());
        return 1;
    }
    kx::SystemClock clock;
    kx::gui::CompanyFlow companies({session, w.questions(), clock, workstation, false}, &w);
    kx::gui::connectCompanyWindows(w, companies, session);

    w.showMaximized();
    return app.exec();
}
