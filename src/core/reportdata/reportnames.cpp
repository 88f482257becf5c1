/*
 * Builds the name/text pairs reports print. NameList keeps pairs in insertion order behind a
 * case-insensitive index. Amounts are formatted with two decimals, either plain or grouped.
 * appendRecordNames turns each column of a SQL row into names, adding the currency record's names
 * for a GELD or WAEHRUNG column.
 */
#include "reportnames.h"

#include <QMetaType>
#include <QSqlField>
#include <QVariant>
#include <cstdlib>

namespace kx {

// The key is uppercased, so set("Firma_Name","A") then set("FIRMA_NAME","B") leaves one entry,
// still spelled "Firma_Name", with text "B" at its old position.
void NameList::set(const QString& name, const QString& text)
{
    const QString key = name.toUpper();
    const auto found = index_.constFind(key);
    if (found != index_.constEnd()) {
        items_[*found].text = text;
        return;
    }
    index_.insert(key, items_.size());
    items_.append({name, text});
}

// Entries of other overwrite equal names here; new ones are appended in other's order.
void NameList::append(const NameList& other)
{
    for (const NamedText& n : other.items_)
        set(n.name, n.text);
}

QString NameList::value(const QString& name) const
{
    const auto found = index_.constFind(name.toUpper());
    return found == index_.constEnd() ? QString() : items_.at(*found).text;
}

bool NameList::contains(const QString& name) const
{
    return index_.contains(name.toUpper());
}

QMap<QString, QString> NameList::toMap() const
{
    // The map is keyed by each name's first spelling and sorted by it, so insertion order is lost.
    QMap<QString, QString> out;
    for (const NamedText& n : items_)
        out.insert(n.name, n.text);
    return out;
}

namespace {

// Whole units and cents of the value rounded to two decimals.
struct Cents {
    bool negative;
    QString whole;
    QString cents;
};

Cents centsOf(Amount value)
{
    // Rounds to two decimals, then converts units to a count of cents: 1234.5 gives 123450.
    const qint64 units = value.round(2).units() / (Amount::unitsPerOne / 100);
    // Negates as -(units + 1) + 1 so the smallest qint64 does not overflow.
    const quint64 magnitude = units < 0 ? quint64(-(units + 1)) + 1 : quint64(units);
    // 123450 splits into "1234" and "50"; -5 gives negative, "0" and "05".
    return {units < 0, QString::number(magnitude / 100), QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'))};
}

} // namespace

QString reportDecimalText(Amount value)
{
    const Cents c = centsOf(value);
    // 1234.5 becomes "1234.50" and -0.05 becomes "-0.05".
    return (c.negative ? QStringLiteral("-") : QString()) + c.whole + QLatin1Char('.') + c.cents;
}

QString reportGroupedText(Amount value)
{
    Cents c = centsOf(value);
    // Inserts a dot every three digits from the right: "1234567" becomes "1234.567", then
    // "1.234.567", so the result is "1.234.567,50".
    for (qsizetype at = c.whole.size() - 3; at > 0; at -= 3)
        c.whole.insert(at, QLatin1Char('.'));
    return (c.negative ? QStringLiteral("-") : QString()) + c.whole + QLatin1Char(',') + c.cents;
}

CurrencyRecords::CurrencyRecords(QList<QString> fields, QHash<qint64, QStringList> rows, qint64 activeCurrency)
    : fields_(std::move(fields)), rows_(std::move(rows)), active_(activeCurrency)
{
}

NameList CurrencyRecords::namesFor(qint64 value) const
{
    // Zero or a negative number means the active currency. An unknown number gives an empty row,
    // so every "GELD_" name is still set, with empty text.
    const QStringList row = rows_.value(value < 1 ? active_ : value);
    NameList out;
    for (qsizetype i = 0; i < fields_.size(); ++i)
        out.set(QStringLiteral("GELD_") + fields_.at(i), row.value(i));
    return out;
}

namespace {

bool isFloat(const QSqlField& field)
{
    const int id = field.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

QString plainText(const QVariant& value)
{
    // A null value becomes an empty text.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

void appendRecordNames(NameList& out, const QSqlRecord& record, const QString& prefix,
                       const CurrencyRecords* currencies)
{
    // A floating column gets two names: prefix plus column, as in "1234.50", and prefix plus "W_"
    // plus column, as in "1.234,50". Other columns get their plain text.
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const QString name = field.name();
        const QVariant value = field.value();
        // A REAL column can hold an integer-looking value, and a computed
        // column has no declared type: the value decides then.
        if (isFloat(field) || value.typeId() == QMetaType::Double) {
            const Amount amount = Amount::fromDouble(value.toDouble());
            out.set(prefix + name, reportDecimalText(amount));
            out.set(prefix + QStringLiteral("W_") + name, reportGroupedText(amount));
        } else {
            out.set(prefix + name, plainText(value));
        }
        // The column's value is read as an integer. A null reads as 0 and so selects the active
        // currency's names.
        if (currencies && (name.compare(QLatin1String("GELD"), Qt::CaseInsensitive) == 0
                           || name.compare(QLatin1String("WAEHRUNG"), Qt::CaseInsensitive) == 0))
            out.append(currencies->namesFor(value.toLongLong()));
    }
}

} // namespace kx
