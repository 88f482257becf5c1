/*
 * Wraps the ELSTER preview and send steps around one checked set of records. check reads the EUST
 * file once, checks it with the header, and keeps both byte arrays only if they pass. communicate
 * then previews or sends exactly those kept bytes. Every call to check first drops the earlier
 * accepted data. Results carry an error number (0 on success), a message, the PDF path and the
 * transfer ticket.
 */
#include "vat/elstermodule.h"

#include "vat/elsterprint.h"
#include "vat/elsterreadback.h"

#include <QDir>
#include <QFile>

namespace kx {

namespace {

// A fault result has no PDF path and no ticket.
ElsterComResult fault(ElsterModuleFault number, const QString& message)
{
    return {static_cast<int>(number), message, {}, {}};
}

// Removes an earlier printout; false when one stays behind.
bool removeOld(const QString& path, QString* error)
{
    // True when there was no file or it was removed.
    if (!QFile::exists(path) || QFile::remove(path))
        return true;
    *error = QStringLiteral("Die alte Datei \"%1\" kann nicht gelöscht werden.").arg(path);
    return false;
}

} // namespace

ElsterModule::ElsterModule(QString outputDirectory, ElsterTransport* transport)
    : directory_(std::move(outputDirectory)), transport_(transport)
{
}

QString ElsterModule::previewPath() const
{
    return QDir(directory_).filePath(QStringLiteral("ElsterPrintPreview_1.pdf"));
}

QString ElsterModule::receiptPath() const
{
    return QDir(directory_).filePath(QStringLiteral("EUST_1.pdf"));
}

ElsterCheckResult ElsterModule::check(const QByteArray& header, const QString& eustPath,
                                      std::optional<FederalState> state)
{
    // Cleared first, so a failed or unreadable check never leaves older data for communicate.
    accepted_.reset();
    QFile file(eustPath);
    if (!file.open(QIODevice::ReadOnly))
        return checkElsterFile(header, eustPath, state); // reports the file's error
    // What is checked is exactly what is kept: the file is read once.
    const QByteArray eust = file.readAll();
    ElsterCheckResult result = checkElsterRecords(header, eust, state);
    if (result.accepted())
        accepted_ = Accepted{header, eust};
    return result;
}

ElsterComResult ElsterModule::communicate(int function)
{
    // Any other function number gets UnknownFunction, even when no checked data exist.
    if (function != Preview && function != Send)
        return fault(ElsterModuleFault::UnknownFunction,
                     QStringLiteral("Die Funktion %1 gibt es nicht (30 = Vorschau, 33 = Senden).").arg(function));
    if (!accepted_)
        return fault(ElsterModuleFault::NoCheckedData,
                     QStringLiteral("Es gibt keine geprüften Daten. Führen Sie zuerst die Plausibilitätsprüfung durch."));
    return function == Preview ? preview() : send();
}

ElsterComResult ElsterModule::preview()
{
    QString error;
    const QString path = previewPath();
    if (!QDir().mkpath(directory_))
        return fault(ElsterModuleFault::PdfNotWritten,
                     QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(directory_));
    // The preview is built from the records read back from the kept bytes, with no transmission
    // data.
    if (!removeOld(path, &error)
        || !writeElsterPdf(readBackElsterRecords(accepted_->header, accepted_->eust), std::nullopt, path, &error))
        return fault(ElsterModuleFault::PdfNotWritten, error);
    return {0, {}, path, {}};
}

ElsterComResult ElsterModule::send()
{
    QString error;
    const QString path = receiptPath();
    // An old receipt must not pass for the one of this transmission.
    if (!removeOld(path, &error))
        return fault(ElsterModuleFault::PdfNotWritten, error);
    // This is checked after the old receipt is removed, so the old receipt is gone even when
    // nothing is sent.
    if (!transport_)
        return {static_cast<int>(ElsterTransportFault::NoTransport),
                QStringLiteral("Es ist keine Übertragung eingerichtet; die Daten wurden nicht gesendet."),
                {},
                {}};
    const ElsterReadBack records = readBackElsterRecords(accepted_->header, accepted_->eust);
    const ElsterTransportReply reply =
        transport_->send({accepted_->header, accepted_->eust, elsterXmlOfRecords(records), records.test});
    // A failing reply with error number 0 becomes BadReply, so a failed send never reports 0.
    if (!reply.ok)
        return {reply.errorNumber != 0 ? reply.errorNumber : static_cast<int>(ElsterTransportFault::BadReply),
                reply.message,
                {},
                {}};
    // A directory failure is stored rather than returned, so the result below still carries the
    // ticket.
    if (!QDir().mkpath(directory_))
        error = QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(directory_);
    if (!error.isEmpty()
        || !writeElsterPdf(records, ElsterTransmission{reply.received, reply.ticket, reply.receiver}, path, &error))
        // The data are with the receiver: the ticket must not get lost with the PDF.
        return {static_cast<int>(ElsterModuleFault::PdfNotWritten),
                QStringLiteral("Die Daten wurden übermittelt (Transferticket %1), das Protokoll kann aber nicht "
                               "geschrieben werden. %2")
                    .arg(reply.ticket, error),
                {},
                reply.ticket};
    // Success returns the receipt path and the ticket.
    return {0, {}, path, reply.ticket};
}

} // namespace kx
