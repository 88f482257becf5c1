#pragma once
#include <QDate>
#include <QList>
#include <QMultiMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace kx::cli {

// "TEXT=BUTTON": the answer for every question whose text contains TEXT.
struct AnswerRule {
    QString text;
    QString button;
};

struct GlobalOptions {
    QString dataDir; // empty: kx::resolveDataRoot()
    bool json = false;
    QList<AnswerRule> answers;
    std::optional<QString> password; // --password; never printed
};

// The words and options of one command line, global options taken out.
struct CommandLine {
    GlobalOptions global;
    QStringList words;                 // command, sub-command and positional values
    QList<QPair<QString, QString>> options; // "--name value" / "--name=value", in order
    QSet<QString> flags;               // options without a value
};

// Splits argv (without argv[0]). flagNames are options that take no value.
// With valueNames given, an option that is neither a flag, a global option nor
// one of them is refused as unknown before it could swallow the next word.
// Returns the problem as a German usage message on failure.
std::optional<CommandLine> parseCommandLine(const QStringList& args, const QSet<QString>& flagNames, QString* problem,
                                            const QSet<QString>* valueNames = nullptr);

// The words (command, sub-command, positional values) of a line that
// parseCommandLine refused, read past the fault: an option it does not know
// counts as one without a value. Names the help that fits the fault.
QStringList commandWords(const QStringList& args, const QSet<QString>& flagNames, const QSet<QString>& valueNames);

// The option name of a table field: lower case, "-" for blanks and "_"
// ("EG Identnummer" -> "eg-identnummer", "F_Finanznr" -> "f-finanznr").
QString optionNameForField(const QString& field);

// Dates as YYYY-MM-DD or DD.MM.YYYY; invalid otherwise.
QDate parseDate(const QString& text);
// Amounts with either decimal separator ("1234,56", "1.234,56", "-12.5").
std::optional<double> parseAmount(const QString& text);
std::optional<int> parseInteger(const QString& text);

} // namespace kx::cli
