#pragma once
#include "support/testenv.h"

#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <optional>

namespace kx::test {

// Runs the real kontorix-cli on a temporary data root with its own settings file.
class CliRunner {
public:
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
        QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
    };

    // Only init makes a data root: a runner starts with one unless told otherwise.
    enum class Root { Initialised, Missing };
    explicit CliRunner(Root root = Root::Initialised) : data_(home_.filePath("P"))
    {
        if (root == Root::Initialised)
            run({"init"});
    }

    const QString& data() const { return data_; }

    // Variables the child's environment gains, or loses (value nullopt),
    // over this process's environment.
    void setEnvironment(const QString& name, std::optional<QString> value) { environment_[name] = std::move(value); }
    QString home() const { return home_.path(); }

    // Starts the CLI in P without waiting, for tests that kill it; inChild
    // runs in the child before it starts (setrlimit).
    void start(QProcess& p, const QStringList& args, bool withData = true,
               const std::function<void()>& inChild = {}) const
    {
        if (inChild)
            p.setChildProcessModifier(inChild);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("KONTORIX_HOME", home_.filePath("standard"));
        if (!env.contains("KONTORIX_SHARE"))
            env.insert("KONTORIX_SHARE", shareDir());
        for (auto it = environment_.cbegin(); it != environment_.cend(); ++it) {
            if (it.value())
                env.insert(it.key(), *it.value());
            else
                env.remove(it.key());
        }
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(KONTORIX_CLI_PATH), withData ? QStringList{"--data", data_} + args : args);
    }

    Result run(const QStringList& args, bool withData = true) const { return runLimited(args, {}, withData); }

    // As run, with limits set in the child before it starts.
    Result runLimited(const QStringList& args, const std::function<void()>& inChild, bool withData = true) const
    {
        QProcess p;
        start(p, args, withData, inChild);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private:
    TempDir home_;
    QString data_;
    QMap<QString, std::optional<QString>> environment_;
};

} // namespace kx::test
