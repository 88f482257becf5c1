/*
 * Reads the line-based configuration files into lines numbered from 1 and writes them back from
 * collected lines. Reading decodes UTF-8 with a Latin-1 fallback and normalises line ends. The
 * accessors give nullopt outside the file or for numbers that do not parse. Writing either
 * replaces the file atomically through QSaveFile or creates a fresh file with the given
 * permissions.
 */
#include "configfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kx {

std::optional<ConfigLines> ConfigLines::read(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) // written by the old program in its 8-bit set
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ConfigLines out;
    // A file holding "a\nb\n" splits into a, b and an empty piece; the next step drops that piece,
    // so count() is 2.
    out.lines_ = text.split(QLatin1Char('\n'));
    if (!out.lines_.isEmpty() && out.lines_.last().isEmpty())
        out.lines_.removeLast(); // the final line break ends the last line
    return out;
}

std::optional<int> ConfigLines::integer(int lineNo) const
{
    if (!has(lineNo))
        return std::nullopt;
    bool ok = false;
    const int v = text(lineNo).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<bool> ConfigLines::flag(int lineNo) const
{
    if (!has(lineNo))
        return std::nullopt;
    // A blank line is true as well; only "false" in any case, after trimming, is false.
    return text(lineNo).trimmed().compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) != 0;
}

bool ConfigWriter::save(const QString& file, QFileDevice::Permissions permissions) const
{
    QFile::remove(file);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return false;
    QByteArray out;
    for (const QString& line : lines_)
        out += line.toUtf8() + "\n";
    return f.write(out) == out.size() && f.flush();
}

bool ConfigWriter::save(const QString& file) const
{
    // Written to a side file and renamed, so a failed write never leaves half a file.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray out;
    for (const QString& line : lines_)
        out += line.toUtf8() + "\n";
    // Returning before commit() discards the side file, so the existing file stays as it was.
    if (f.write(out) != out.size())
        return false;
    return f.commit();
}

} // namespace kx
