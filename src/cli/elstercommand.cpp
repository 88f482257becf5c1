/*
 * Runs the ELSTER commands: check, preview or send for a VAT pre-return of a period, and the same
 * three for the extension with its special prepayment. Both paths read the shared options, open
 * the current year, read the filer data and build the records. checkAndCommunicate then writes the
 * files into --dir, checks the header read back from disk, and hands the files to the module for
 * preview or send only after a clean check. It prints the outcome as JSON or as a record and maps
 * it to the exit code.
 */
#include "context.h"
#include "periodoptions.h"
#include "vatreturncompute.h"

#include "common/errorlist.h"
#include "vat/elstercheck.h"
#include "vat/elsterfiling.h"
#include "vat/elstermodule.h"
#include "vat/elsterxml.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace kx::cli {

namespace {

// Fixed file names inside --dir; the check reads the header and data back from these paths.
const QString kHeaderFile = QStringLiteral("KOPFSATZ.TXT");
const QString kEustFile = QStringLiteral("EUST.TXT");
const QString kXmlFile = QStringLiteral("USTVA.XML");

enum class Action { Check, Preview, Send };

std::optional<Action> actionOf(const QString& word)
{
    if (word == QLatin1String("check"))
        return Action::Check;
    if (word == QLatin1String("preview"))
        return Action::Preview;
    if (word == QLatin1String("send"))
        return Action::Send;
    return std::nullopt;
}

// Whole or not at all: a check that stopped half-way must not leave a
// mixture of old and new files that another tool might submit.
bool writeWhole(const QString& path, const QByteArray& content, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit; a short write
    // also fails. *error is set only when the write fails.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, file.errorString());
    return false;
}

// The options every elster command shares besides its own.
struct Common {
    // Set by the caller before readCommon, which reads --endpoint and builds the transport only
    // for Send.
    Action action = Action::Check;
    QString name; // "elster check", "elster extension send", ...
    QString dir;
    bool corrected = false;
    bool test = false;
    // Stays null for check and preview and is passed to the module as null.
    std::unique_ptr<ElsterTransport> transport;
};

// Reads --dir, --corrected, --test and, for send, --endpoint with the
// transport it names; the exit code when they are wrong.
int readCommon(Context& c, Common& common)
{
    const auto dir = c.option(QStringLiteral("dir"));
    common.corrected = c.flag(QStringLiteral("corrected"));
    common.test = c.flag(QStringLiteral("test"));
    std::optional<QString> endpoint;
    // Read only for send, so --endpoint on check or preview stays unused and rejectUnusedOptions
    // refuses it.
    if (common.action == Action::Send)
        endpoint = c.option(QStringLiteral("endpoint"));
    if (!dir || dir->trimmed().isEmpty())
        return c.fail(Usage, common.name + QStringLiteral(" braucht --dir VERZEICHNIS."));
    common.dir = *dir;
    if (common.action != Action::Send)
        return Success;
    // Before anything is computed or written: sending needs a receiver.
    QString problem;
    common.transport = configuredElsterTransport(c.settings(), endpoint.value_or(QString()), &problem);
    if (!common.transport)
        return c.fail(endpoint ? Usage : DataError, problem);
    return Success;
}

// What the filing wrote, for the output.
struct Written {
    QJsonObject period; // "Zeitraum", "Zeitraumkennzahl" and for an extension "Sondervorauszahlung"
    Fields periodFields;
    QStringList files;
};

// Writes the records (and the XML part when there is one) into the
// directory, checks what was written and, for preview and send, hands it to
// the module. Prints the outcome; returns the exit code.
int checkAndCommunicate(Context& c, Common& common, const ElsterFiler& filer, const ElsterRecords& records,
                        const QByteArray& xml, Written written)
{
    QString problem;
    if (!QDir().mkpath(common.dir))
        return c.fail(DataError, QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(common.dir));
    const QDir target(common.dir);
    const QString headerPath = target.filePath(kHeaderFile);
    const QString eustPath = target.filePath(kEustFile);
    const QString xmlPath = target.filePath(kXmlFile);
    if (!writeWhole(headerPath, records.header, &problem) || !writeWhole(eustPath, records.eust, &problem))
        return c.fail(DataError, problem);
    written.files = QStringList{headerPath, eustPath};
    if (!xml.isEmpty()) {
        if (!writeWhole(xmlPath, xml, &problem))
            return c.fail(DataError, problem);
        written.files.append(xmlPath);
    } else if (QFile::exists(xmlPath) && !QFile::remove(xmlPath)) {
        // An old pre-return's XML beside these records would be a mixture.
        return c.fail(DataError, QStringLiteral("Die Datei \"%1\" kann nicht gelöscht werden.").arg(xmlPath));
    }

    // The check reads what was written, not what is in memory.
    QFile headerFile(headerPath);
    // A header that cannot be read back is checked as empty.
    const QByteArray header = headerFile.open(QIODevice::ReadOnly) ? headerFile.readAll() : QByteArray();
    ElsterModule module(common.dir, common.transport.get());
    const ElsterCheckResult checked = module.check(header, eustPath, filer.state);
    std::optional<ElsterComResult> com;
    // Communication only follows an accepted check and never runs for check itself.
    if (checked.accepted() && common.action != Action::Check)
        com = module.communicate(common.action == Action::Preview ? ElsterModule::Preview : ElsterModule::Send);

    if (c.out().json()) {
        QJsonArray faults;
        for (const ElsterFaultText& f : checked.faults)
            faults.append(QJsonObject{{QStringLiteral("Nummer"), static_cast<int>(f.fault)},
                                      {QStringLiteral("Text"), f.text}});
        QJsonObject top = written.period;
        // Error-free means the check accepted and, if the module was contacted, it answered 0.
        top.insert(QStringLiteral("Fehlerfrei"), checked.accepted() && (!com || com->number == 0));
        top.insert(QStringLiteral("Fehler"), faults);
        top.insert(QStringLiteral("Steuernummer"), filer.taxNumber13);
        top.insert(QStringLiteral("Testfall"), common.test);
        top.insert(QStringLiteral("Dateien"), QJsonArray::fromStringList(written.files));
        if (com) {
            top.insert(QStringLiteral("Ergebnis"), QJsonObject{{QStringLiteral("Nummer"), com->number},
                                                                {QStringLiteral("Text"), com->message}});
            if (!com->pdfPath.isEmpty())
                top.insert(QStringLiteral("PDF"), com->pdfPath);
            if (!com->ticket.isEmpty())
                top.insert(QStringLiteral("Transferticket"), com->ticket);
        }
        printJson(top);
    } else {
        Fields fields = written.periodFields;
        fields.append({QStringLiteral("Steuernummer"), filer.taxNumber13});
        fields.append({QStringLiteral("Kopfsatz"), headerPath});
        fields.append({QStringLiteral("Daten"), eustPath});
        if (!xml.isEmpty())
            fields.append({QStringLiteral("XML"), xmlPath});
        if (checked.accepted())
            fields.append({QStringLiteral("Prüfung"), QStringLiteral("OK")});
        for (const ElsterFaultText& f : checked.faults)
            fields.append({QStringLiteral("FEHLERCODE %1").arg(static_cast<int>(f.fault)), f.text});
        if (com) {
            if (!com->ticket.isEmpty())
                fields.append({QStringLiteral("Transferticket"), com->ticket});
            // Result number 0 is success and shows the PDF path; any other number is shown with
            // the module's message.
            if (com->number == 0)
                fields.append({QStringLiteral("PDF"), com->pdfPath});
            else
                fields.append({QStringLiteral("FEHLERCODE %1").arg(com->number), com->message});
        }
        c.out().record(fields);
    }
    // Exit codes: a rejected check gives Refused, an unwritten PDF gives DataError, any other
    // non-zero module result gives Refused, and the rest Success. A send that the check accepts
    // and the module answers with 0 ends in Success.
    if (!checked.accepted())
        return Refused;
    if (com && com->number == static_cast<int>(ElsterModuleFault::PdfNotWritten))
        return DataError;
    return com && com->number != 0 ? Refused : Success;
}

// elster check|preview|send --month M|--quarter Q|--year JAHR [--corrected] [--documents] [--test]
//                           [--endpoint URL] --dir DIR
int preReturn(Context& c, Action action)
{
    Common common;
    common.action = action;
    common.name = QStringLiteral("elster ") + c.line().words[1];
    // Only --month, --quarter or --year choose the period here.
    for (const char* other : {"from", "to"})
        if (c.option(QLatin1String(other)))
            return c.fail(Usage, common.name + QStringLiteral(" kennt als Zeitraum nur --month, --quarter oder --year."));
    // Built before rejectUnusedOptions, but resolved only after openCurrentYear, when the year is
    // known.
    const PeriodOptions periodOptions(c);
    const bool documents = c.flag(QStringLiteral("documents"));
    if (const int r = readCommon(c, common); r != Success)
        return r;
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    int rc = Success;
    // Runs only once openCurrentYear has succeeded; a failure comes back through rc.
    const auto period = periodOptions.resolve(c, &rc);
    if (!period)
        return rc;

    // The company must be set up for the filing before anything is computed
    // or written.
    QString problem;
    // Runs before the computation, so a company not set up for filing writes nothing.
    const auto filer = readElsterFiler(c.state(), &problem);
    if (!filer)
        return c.fail(DataError, problem);
    ErrorList hints;
    const auto run = computeVatReturnForCommand(c, *period, hints, &rc);
    if (!run)
        return rc;
    // An aborted computation must not produce files that could be submitted.
    if (run->result.aborted)
        return c.fail(DataError, QStringLiteral("Die Berechnung wurde abgebrochen, es wird nichts geschrieben."));
    const VatReturnPeriod& p = run->period;
    const ElsterPreReturn input =
        preReturnInput(*filer, *run, {common.test, common.corrected, documents}, c.clock().now());
    const ElsterRecords records = buildPreReturnRecords(input, &problem);
    // An empty header is how the builder signals failure; problem then holds the reason.
    if (records.header.isEmpty())
        return c.fail(DataError, problem);
    Written written;
    written.period = QJsonObject{{QStringLiteral("Zeitraum"),
                                  QJsonObject{{QStringLiteral("Von"), jsonDate(period->range.first)},
                                              {QStringLiteral("Bis"), jsonDate(period->range.last)},
                                              {QStringLiteral("Bezeichnung"), p.text}}},
                                 {QStringLiteral("Zeitraumkennzahl"), p.code}};
    written.periodFields = {{QStringLiteral("ZEITRAUM"), p.text}};
    return checkAndCommunicate(c, common, *filer, records, preReturnXml(input), written);
}

// elster extension check|preview|send --amount X [--corrected] [--offset] [--revoke-debit] [--test]
//                                     [--endpoint URL] --dir DIR
int extension(Context& c, Action action)
{
    Common common;
    common.action = action;
    common.name = QStringLiteral("elster extension ") + c.line().words[2];
    const auto amount = c.option(QStringLiteral("amount"));
    const ExtensionChoices choices{c.flag(QStringLiteral("test")), c.flag(QStringLiteral("corrected")),
                                   c.flag(QStringLiteral("offset")), c.flag(QStringLiteral("revoke-debit"))};
    // Whole euros as the form asks for them; twelve digits keep the
    // special prepayment far inside the amounts' range.
    static const QRegularExpression wholeEuros(QStringLiteral("^\\d{1,12}$"));
    // After trimming, 1 to 12 digits and nothing else: "1500" passes, while "1500,00", "-5" and a
    // blank value fail.
    if (!amount || !wholeEuros.match(amount->trimmed()).hasMatch())
        return c.fail(Usage, common.name
                                 + QStringLiteral(" braucht --amount BETRAG: die verbleibenden Vorauszahlungen des "
                                                  "Vorjahres in vollen Euro, keine Cent."));
    if (const int r = readCommon(c, common); r != Success)
        return r;
    if (const int r = c.rejectUnusedOptions(); r != Success)
        return r;
    if (const int r = c.openCurrentYear(); r != Success)
        return r;
    QString problem;
    const auto filer = readElsterFiler(c.state(), &problem);
    if (!filer)
        return c.fail(DataError, problem);
    const int year = c.state().AktJahr;
    const ElsterExtension input =
        extensionInput(*filer, year, amount->trimmed().toLongLong(), choices, c.clock().now());
    const ElsterRecords records = buildExtensionRecords(input, &problem);
    if (records.header.isEmpty())
        return c.fail(DataError, problem);
    const QString periodText = QStringLiteral("Dauerfristverlängerung %1").arg(year);
    // Integer division by unitsPerOne gives whole euros, dropping any fraction.
    const qint64 prepayment = input.specialPrepayment.units() / Amount::unitsPerOne;
    Written written;
    // The extension covers the whole open year and always reports "00" as its period code.
    written.period = QJsonObject{{QStringLiteral("Zeitraum"),
                                  QJsonObject{{QStringLiteral("Von"), jsonDate(c.session().yearBounds().first)},
                                              {QStringLiteral("Bis"), jsonDate(c.session().yearBounds().last)},
                                              {QStringLiteral("Bezeichnung"), periodText}}},
                                 {QStringLiteral("Zeitraumkennzahl"), QStringLiteral("00")},
                                 {QStringLiteral("Sondervorauszahlung"), jsonAmount(input.specialPrepayment)}};
    written.periodFields = {{QStringLiteral("ZEITRAUM"), periodText},
                            {QStringLiteral("Sondervorauszahlung"), prepayment}};
    // Passes no XML, so checkAndCommunicate removes any old USTVA.XML from the directory.
    return checkAndCommunicate(c, common, *filer, records, {}, written);
}

} // namespace

int runElster(Context& c)
{
    const QStringList& words = c.line().words;
    // Two words select a pre-return action, three words starting with "extension" select an
    // extension action; anything else is a usage error.
    if (words.size() == 2)
        if (const auto action = actionOf(words[1]))
            return preReturn(c, *action);
    if (words.size() == 3 && words[1] == QLatin1String("extension"))
        if (const auto action = actionOf(words[2]))
            return extension(c, *action);
    return c.fail(Usage, QStringLiteral("elster kennt nur: elster check|preview|send und "
                                        "elster extension check|preview|send."));
}

} // namespace kx::cli
