#include "datastore/paths.h"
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
    w.showMaximized();
    return app.exec();
}
