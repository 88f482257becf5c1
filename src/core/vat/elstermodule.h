#pragma once
#include "vat/elstercheck.h"
#include "vat/elstertransport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kx {

// Our component in place of the tax administration's filing module, with
// its two operations and its call order: check the header record and
// EUST.TXT, then communicate — 30 renders the preview PDF of the accepted
// data, 33 hands them to the transport and writes the receipt PDF.
//
// Invariant: communicate works only on data the last check accepted (a
// failed check forgets them); a failed preview leaves no preview and a
// failed send leaves no receipt, not even an old one. Nothing it does
// writes the data, the tax number or a credential into a log.

// The module's own error numbers; a failed transmission reports the
// transport's (61x, vat/elstertransport.h).
enum class ElsterModuleFault {
    NoCheckedData = 601,   // communicate before a successful check
    UnknownFunction = 602, // neither 30 nor 33
    PdfNotWritten = 603,   // the PDF (or its directory) cannot be written
};

struct ElsterComResult {
    int number = 0; // 0 = done
    QString message;
    QString pdfPath;
    QString ticket; // of a transmission
};

class ElsterModule {
public:
    static constexpr int Preview = 30, Send = 33;

    // outputDirectory: where "ElsterPrintPreview_1.pdf" and "EUST_1.pdf" are
    // written; transport may be null (sending then fails with a message).
    ElsterModule(QString outputDirectory, ElsterTransport* transport);

    // Checks the header and the file; on success keeps both (what
    // communicate works on).
    ElsterCheckResult check(const QByteArray& header, const QString& eustPath, std::optional<FederalState> state);

    // 30: deletes and writes the preview PDF of the accepted data; 33: sends
    // them and writes the receipt PDF. number != 0 with a German message on
    // failure.
    ElsterComResult communicate(int function);

    QString previewPath() const;
    QString receiptPath() const;
    // The transport sending uses from now on (null: sending fails); the
    // checked data stay.
    void setTransport(ElsterTransport* transport) { transport_ = transport; }

private:
    ElsterComResult preview();
    ElsterComResult send();

    struct Accepted {
        QByteArray header;
        QByteArray eust;
    };
    QString directory_;
    ElsterTransport* transport_;
    std::optional<Accepted> accepted_;
};

} // namespace kx
