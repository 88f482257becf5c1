/*
 * Checks a typed VAT pre-return line number and formats an account as number, blank and name for
 * the dialog.
 */
#include "vatreturnline.h"

namespace kx {

std::optional<int> parseVatReturnLine(const QString& text)
{
    bool ok = false;
    const int line = text.trimmed().toInt(&ok);
    if (!ok || line < 1 || line > 99)
        return std::nullopt;
    return line;
}

QString vatLineAccountText(qint64 kontonummer, const QString& kontobezeichnung)
{
    return QString::number(kontonummer) + QLatin1Char(' ') + kontobezeichnung;
}

} // namespace kx
