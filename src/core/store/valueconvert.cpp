/*
 * Converts a value read from any source into the form a target field stores: text, whole numbers,
 * reals, 0/1 logicals, and ISO text for dates, date-times and times. convertForField chooses the
 * case by the field's type. It relies on the helpers to read numbers in C or German notation and
 * dates in ISO or German order. A null, invalid or unreadable value becomes an empty QVariant, so
 * the field stays empty.
 */
#include "valueconvert.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <optional>

namespace kx {

namespace {

const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
const QString kIsoDateTime = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString kIsoTime = QStringLiteral("HH:mm:ss");

// Bool counts as numeric, so true converts to the number 1.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Number text in either form the data sets hold: "1234.5" or "1234,5".
std::optional<double> parseNumber(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // Plain notation first, with no group separators, so "119,00" is never 11900.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // "1234.5" parses here, while "1234,5" is refused and goes on to the German locale, giving
    // 1234.5; "1.234" reads as 1.234 because the C form is tried first.
    double d = plain.toDouble(s, &ok);
    if (ok)
        return d;
    d = QLocale(QLocale::German, QLocale::Germany).toDouble(s, &ok);
    if (ok)
        return d;
    return std::nullopt;
}

std::optional<double> numberOf(const QVariant& v)
{
    if (isNumeric(v))
        return v.toDouble();
    // Strings and any other type that is not numeric are read as number text.
    return parseNumber(v.toString());
}

QDateTime dateTimeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    // A text longer than a bare date is tried against each date-time pattern, cut to the pattern's
    // length, so trailing characters such as fractions of a second are ignored.
    if (s.size() > 10) {
        for (const QString& f : {kIsoDateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("dd.MM.yyyy HH:mm:ss")}) {
            const QDateTime dt = QDateTime::fromString(s.left(f.size()), f);
            if (dt.isValid())
                return dt;
        }
    }
    // When no date-time pattern matches, only the leading date is read; such a text still yields
    // midnight of its date.
    for (const QString& f : {kIsoDate, QStringLiteral("dd.MM.yyyy")}) {
        const QDate d = QDate::fromString(s.left(f.size()), f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

QString textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits print 0.1 as "0.1" instead of a long binary expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return v.toDate().toString(kIsoDate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(kIsoDateTime);
    case QMetaType::QTime:
        return v.toTime().toString(kIsoTime);
    default:
        return v.toString();
    }
}

} // namespace

QVariant convertForField(const QVariant& value, const FieldDef& field)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        QString s = textOf(value);
        // Only Text is cut to its size, and a size of 0 means no limit; Memo keeps the whole text.
        if (field.type == FieldType::Text && field.size > 0 && s.size() > field.size)
            s.truncate(field.size);
        return s;
    }
    case FieldType::Integer:
    case FieldType::AutoNumber: {
        // Whole numbers pass unchanged; anything else is rounded half away from zero, so 2.5 and
        // "2,5" both become 3, and NaN or infinity leaves the field empty.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return value.toLongLong();
        const auto d = numberOf(value);
        if (!d || !std::isfinite(*d))
            return {};
        return qlonglong(std::llround(*d));
    }
    case FieldType::Real: {
        const auto d = numberOf(value);
        if (!d || !std::isfinite(*d))
            return {};
        return *d;
    }
    case FieldType::Logical: {
        if (isNumeric(value))
            return value.toDouble() != 0 ? 1 : 0;
        const QString s = value.toString().trimmed().toLower();
        // English and German words, abbreviations and digits are accepted, compared after trimming
        // and lowercasing.
        if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("j") || s == QLatin1String("ja")
            || s == QLatin1String("1"))
            return 1;
        if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("n")
            || s == QLatin1String("nein") || s == QLatin1String("0"))
            return 0;
        return {};
    }
    case FieldType::Date: {
        const QDateTime dt = dateTimeOf(value);
        // The time part is dropped, so a date-time value keeps only its date.
        return dt.isValid() ? QVariant(dt.date().toString(kIsoDate)) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = dateTimeOf(value);
        return dt.isValid() ? QVariant(dt.toString(kIsoDateTime)) : QVariant();
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().toString(kIsoTime);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time().toString(kIsoTime);
        const QString s = value.toString().trimmed();
        // "12:30:45" is read first, then "12:30", which gives 12:30:00; requiring more than 10
        // characters keeps a bare date from turning into midnight.
        QTime t = QTime::fromString(s.left(8), kIsoTime);
        if (!t.isValid())
            t = QTime::fromString(s.left(5), QStringLiteral("HH:mm"));
        if (!t.isValid()) {
            const QDateTime dt = dateTimeOf(value);
            if (dt.isValid() && s.size() > 10)
                t = dt.time();
        }
        return t.isValid() ? QVariant(t.toString(kIsoTime)) : QVariant();
    }
    }
    // A field type not handled above leaves the field empty.
    return {};
}

} // namespace kx
