#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kx::cli {

// One command of kontorix-cli as its help shows it. The full usage, the help
// of one command and the hint after a usage error all come from this table.
struct CommandHelp {
    QString name;          // "state", "op settle", "report" (for "report PROJEKT")
    QStringList synopsis;  // the call with its options, one or more lines
    QString description;   // one line
    QString example;       // a whole call, "kontorix-cli ..."
    bool takesPostingOptions = false; // "[Optionen wie post]"
};

const QList<CommandHelp>& commandTable();

// The full usage of --help: the global options and every command.
QString fullUsage();

// The name a help belongs to for the words of a command line: the
// sub-command when the table has it ("op settle"), else the command ("op");
// empty when the first word is no command.
QString helpTopic(const QStringList& words);

// The help of a topic helpTopic gave: each command of it with its options,
// description and example. Empty for an unknown topic.
QString helpText(const QString& topic);

// The line after a usage error: where the help for these words is.
QString usageHint(const QStringList& words);

} // namespace kx::cli
