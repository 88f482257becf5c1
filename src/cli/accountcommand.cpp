/*
 * Implements the "account" command of the command-line tool. runAccount picks show, add, renumber
 * or delete from the second word. Each subcommand checks the word count and account number, reads
 * its options, calls rejectUnusedOptions, opens the current year, then calls the account library
 * and prints the resulting KONTEN row. It returns the context's codes: Usage for bad input,
 * Refused for a missing account or a declined operation, and DataError when the database fails.
 */
#include "context.h"

#include "accounts/accountcreation.h"
#include "accounts/accountdelete.h"
#include "accounts/accountrecord.h"
#include "accounts/accountrenumber.h"

namespace kx::cli {

namespace {

const QString kNoNumber = QStringLiteral("Nummer des Kontos, es sind nur Zahlen erlaubt!");

// Word 0 is "account", word 1 the verb and word 2 the number. The result is empty when the line is
// too short or the word is no account number.
std::optional<qint64> numberAt(Context& c, int word)
{
    return c.line().words.size() > word ? parseAccountNumber(c.line().words[word]) : std::nullopt;
}

// The whole KONTEN row, field names as keys.
int showAccount(Context& c, Database& year, qint64 number)
{
    // A missing row and a failed read both give no record. year.failed() tells them apart, so that
    // a read error is reported as DataError and not as an account that does not exist.
    const std::optional<QSqlRecord> account = readAccountRow(year, number);
    if (!account && year.failed())
        return c.fail(DataError, year.lastError());
    if (!account)
        return c.fail(Refused, QStringLiteral("Konto ") + QString::number(number) + QStringLiteral(" gibt es nicht."));
    c.out().record(fieldsOf(*account));
    return Success;
}

// "account VERB NUMBER" with no further words or options, on the open year.
int singleAccountCommand(Context& c, std::optional<qint64>& number)
{
    // number is filled before the checks, but callers use it only after this returns Success.
    number = numberAt(c, 2);
    if (c.line().words.size() != 3 || !number)
        return c.fail(Usage, kNoNumber);
    // Stray options are refused before the year is opened, so a bad line never touches data.
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    return c.openCurrentYear();
}

int show(Context& c)
{
    std::optional<qint64> number;
    if (const int rc = singleAccountCommand(c, number); rc != Success)
        return rc;
    // Showing opens the year read-only.
    Database year(c.state().Jahrverzeichnis, Database::Mode::ReadOnly);
    return showAccount(c, year, *number);
}

// An optional whole-number option; false (after the message) when unreadable.
bool intOption(Context& c, const QString& name, QVariant& out)
{
    // An absent option leaves out untouched and counts as success, so out stays a null QVariant.
    // An unreadable value, such as "--vat-key x", has already printed its Usage message when false
    // comes back.
    const auto text = c.option(name);
    if (!text)
        return true;
    const auto v = parseInteger(*text);
    if (!v) {
        c.fail(Usage, QStringLiteral("--") + name + QStringLiteral(" erwartet eine Zahl."));
        return false;
    }
    out = *v;
    return true;
}

std::optional<LevelKey> parseLevels(const QString& text)
{
    // The text must have exactly four comma-separated non-negative integers, e.g.
    // "1,9999,9999,9999". Both "1,2,3" and "-1,0,0,0" give nullopt, while 9999 passes as an
    // ordinary value.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = parseInteger(parts[i]);
        if (!n || *n < 0)
            return std::nullopt;
        v[i] = *n;
    }
    return LevelKey{v[0], v[1], v[2], v[3]};
}

int add(Context& c)
{
    const auto number = numberAt(c, 2);
    if (c.line().words.size() != 3 || !number)
        return c.fail(Usage, kNoNumber);
    AccountRecord record;
    record.kontonummer = *number;
    const auto name = c.option(QStringLiteral("name"));
    // A missing --class parses an empty string, which splits into a single part and so fails the
    // four-part check.
    const auto levels = parseLevels(c.option(QStringLiteral("class")).value_or(QString()));
    if (!name || name->trimmed().isEmpty())
        return c.fail(Usage, QStringLiteral("--name erwartet die Kontobezeichnung."));
    if (!levels)
        return c.fail(Usage, QStringLiteral("--class erwartet Ebene0,Ebene1,Ebene2,Ebene3 (9999: keine Angabe)."));
    record.kontobezeichnung = *name;
    record.levels = *levels;
    QVariant function;
    // The checks stop at the first unreadable option. intOption has already reported it, so only
    // the code is returned.
    if (!intOption(c, QStringLiteral("vat-key"), record.steuersatz) || !intOption(c, QStringLiteral("ust-pos"), record.ustPos)
        || !intOption(c, QStringLiteral("function"), function) || !intOption(c, QStringLiteral("bwa"), record.bwa)
        || !intOption(c, QStringLiteral("ear"), record.ear))
        return Usage;
    // Without --function the variant is null and toInt gives 0.
    record.funktion = function.toInt();
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis);
    const CreationResult created = createAccount(year, record, c.state().AktJahr);
    if (!created.ok)
        return c.fail(Refused, created.problem);
    // The new account is read back from the same database and printed as stored.
    return showAccount(c, year, *number);
}

int renumber(Context& c)
{
    const auto from = numberAt(c, 2);
    if (c.line().words.size() != 4 || !from)
        return c.fail(Usage, kNoNumber);
    // NEW is parsed only to check it; renumberAccount gets the original text.
    const QString to = c.line().words[3];
    if (!parseAccountNumber(to))
        return c.fail(Usage, kNoNumber);
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis);
    // A read that failed (another workstation writing) is no missing account.
    const bool found = accountName(year, *from).has_value();
    if (!found && year.failed())
        return c.fail(DataError, year.lastError());
    if (!found)
        return c.fail(Refused, QStringLiteral("Konto ") + QString::number(*from) + QStringLiteral(" gibt es nicht."));
    // Each outcome decides what is printed. Renumbered shows the row under the new number, Ignored
    // shows it unchanged under the old one, TargetExists returns Refused with no message here, and
    // Failed falls through to DataError with the library's problem text.
    const RenumberResult result = renumberAccount(year, *from, to, c.ui());
    switch (result.outcome) {
    case RenumberResult::Outcome::Renumbered:
        return showAccount(c, year, *parseAccountNumber(to));
    case RenumberResult::Outcome::Ignored:
        return showAccount(c, year, *from);
    case RenumberResult::Outcome::TargetExists:
        return Refused;
    case RenumberResult::Outcome::Failed:
        break;
    }
    return c.fail(DataError, result.problem);
}

int remove(Context& c)
{
    std::optional<qint64> number;
    if (const int rc = singleAccountCommand(c, number); rc != Success)
        return rc;
    Database year(c.state().Jahrverzeichnis);
    if (!accountName(year, *number))
        return c.fail(Refused, QStringLiteral("Konto ") + QString::number(*number) + QStringLiteral(" gibt es nicht."));
    QString problem;
    // An empty problem means the deletion was declined, which gives Refused with no message here;
    // otherwise the problem is a DataError.
    if (!deleteAccount(year, *number, c.state().Mandantverzeichnis, c.ui(), &problem))
        return problem.isEmpty() ? Refused : c.fail(DataError, problem);
    // On success only the number and a deleted flag are printed, since the row no longer exists.
    c.out().record({{QStringLiteral("Kontonummer"), *number}, {QStringLiteral("Geloescht"), true}});
    return Success;
}

} // namespace

// account show N | add N --name .. --class E0,E1,E2,E3 [...] | renumber OLD NEW | delete N
int runAccount(Context& c)
{
    // words.value gives an empty string when there is no verb, which falls through to the usage
    // message.
    const QString sub = c.line().words.value(1);
    if (sub == QLatin1String("show"))
        return show(c);
    if (sub == QLatin1String("add"))
        return add(c);
    if (sub == QLatin1String("renumber"))
        return renumber(c);
    if (sub == QLatin1String("delete"))
        return remove(c);
    return c.fail(Usage, QStringLiteral("account erwartet show, add, renumber oder delete."));
}

} // namespace kx::cli
