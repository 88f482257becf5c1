#include "context.h"

#include "datastore/paths.h"

#include <QDir>
#include <QTextStream>

namespace kx::cli {

Context::Context(const CommandLine& line)
    : line_(line), out_(line.global.json), ui_(line.global.answers),
      session_(std::make_unique<DataSession>(state_, ui_, settings_))
{
}

int Context::fail(int code, const QString& message)
{
    QTextStream(stderr) << "MELDUNG: " << message << Qt::endl;
    return code;
}

int Context::start()
{
    const QString root = resolveDataRoot(line_.global.dataDir);
    if (!session_->start(root, resolveShareDir()))
        return fail(DataError, session_->problem());
    return Success;
}

int Context::openCurrentYear()
{
    if (const int rc = start(); rc != Success)
        return rc;
    if (!session_->readStartConfiguration())
        return fail(Refused, QStringLiteral("Es ist kein Mandant geöffnet. Öffnen Sie einen Mandanten mit "
                                            "\"kontorix-cli company open NUMMER\"."));
    return opened(session_->openCompanyYear(state_.Jahrverzeichnis));
}

int Context::opened(const OpenedYear& result)
{
    switch (result.status) {
    case OpenedYear::Status::Opened:
        return Success;
    case OpenedYear::Status::SignOnFailed:
        return fail(Refused, QStringLiteral("Der Passwortschutz ist eingeschaltet: kontorix-cli kann sich noch "
                                            "nicht anmelden."));
    case OpenedYear::Status::Refused:
        return fail(Refused, result.problem);
    default:
        return fail(DataError, result.problem);
    }
}

std::optional<QString> Context::option(const QString& name)
{
    std::optional<QString> value;
    for (const auto& [n, v] : line_.options)
        if (n == name) {
            value = v;
            used_.insert(n);
        }
    return value;
}

int Context::rejectUnusedOptions()
{
    for (const auto& [n, v] : line_.options)
        if (!used_.contains(n))
            return fail(Usage, QStringLiteral("Unbekannte Option: --") + n);
    return Success;
}

} // namespace kx::cli
