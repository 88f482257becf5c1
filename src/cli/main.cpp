#include "cliapp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Painting starts Qt's font and platform machinery, which wants the user's
// private runtime directory and complains on stderr when the session names
// none (cron, ssh, containers). The command line gives it one as a session
// would: a directory of this user under the temporary directory, closed to
// everyone else. A directory of that name that is not the user's own (or is
// a link) is left alone, and Qt's own warning then reports a real fault.
void provideRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/kontorix-runtime-") + QString::number(::getuid()));
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat st {};
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    if ((st.st_mode & 07777) != 0700 && ::chmod(dir.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", dir);
}

} // namespace

int main(int argc, char** argv)
{
    // Reports are painted (PDF, page images), which needs a graphical
    // application; the command line never shows a window, so it needs no
    // display. Evaluations printed with --pdf (also --pdf=FILE) paint too;
    // every other command keeps the plain application. elster paints its
    // preview and receipt.
    // A chart drawn with --png needs the widget application, since Qt Charts
    // paints with graphics widgets.
    bool paints = false;
    bool png = false;
    bool chart = false;
    for (int i = 1; i < argc; ++i) {
        paints = paints || std::strcmp(argv[i], "report") == 0 || std::strncmp(argv[i], "--pdf", 5) == 0
                 || std::strcmp(argv[i], "elster") == 0;
        png = png || std::strncmp(argv[i], "--png", 5) == 0;
        chart = chart || std::strcmp(argv[i], "chart") == 0;
    }
    std::unique_ptr<QCoreApplication> app;
    if (paints || png) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        provideRuntimeDirectory();
        if (chart && png)
            app = std::make_unique<QApplication>(argc, argv);
        else
            app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return kx::cli::run(app->arguments());
}
