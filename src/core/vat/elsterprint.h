#pragma once
#include "vat/elsterreadback.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kx {

// The printouts of a checked return: the preview (nothing sent) and the
// receipt of a transmission, one A4 PDF each.
//
// Invariant: the PDF shows what the records read back carry — company, tax
// office, tax number, period, every entry with its line, caption and value
// — and nothing else; a test transmission is marked on every page. The file
// appears whole or not at all.

struct ElsterTransmission {
    QDateTime transmitted;
    QString ticket;
    QString receiver; // the receiver's host
};

// Writes the printout; with a transmission it is the receipt with its
// "Übertragungsprotokoll". False with a German text in *error when the
// file cannot be written or no graphical application runs.
bool writeElsterPdf(const ElsterReadBack& records, const std::optional<ElsterTransmission>& transmission,
                    const QString& path, QString* error);

} // namespace kx
