#include "output.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlField>
#include <QTextStream>

namespace kx::cli {

namespace {

// The cents of an amount as decimal text: "-1234.05".
QString centsText(Amount amount)
{
    const qint64 units = amount.round(2).units();
    const qint64 cents = units / (Amount::unitsPerOne / 100);
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.')
           + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

// A number read from a REAL field, at the 15 significant digits a double
// holds for sure. An amount the store wrote from millionths can be a
// neighbour of the double nearest to its cents (711549243647.3999 for
// 711549243647.40); at 15 digits it is its cents again, and a rate or a
// conversion factor keeps its digits.
double fieldNumber(double value)
{
    return QString::number(value, 'g', 15).toDouble();
}

} // namespace

QVariant amountValue(Amount amount)
{
    return QVariant::fromValue(amount.round(2));
}

QJsonValue jsonAmount(Amount amount)
{
    // Read back from its own decimal text, the double is the one nearest to
    // the cents; an amount has at most 15 significant digits, so the
    // writer's shortest form of that double is the same decimal text.
    return QJsonValue(centsText(amount).toDouble());
}

QJsonValue jsonDate(const QDate& date)
{
    return date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QJsonObject jsonPeriod(const EvaluationPeriod& period)
{
    return {{QStringLiteral("Von"), jsonDate(period.range.first)},
            {QStringLiteral("Bis"), jsonDate(period.range.last)},
            {QStringLiteral("Bezeichnung"), period.text}};
}

void printJson(const QJsonObject& object)
{
    QTextStream out(stdout);
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    out.flush();
}

void printJson(const QJsonArray& array)
{
    QTextStream out(stdout);
    out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    out.flush();
}

QJsonValue jsonValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    if (v.metaType() == QMetaType::fromType<Amount>())
        return jsonAmount(v.value<Amount>());
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
        return QJsonValue(fieldNumber(v.toDouble()));
    case QMetaType::Bool:
        return QJsonValue(v.toBool());
    case QMetaType::QDate:
        return jsonDate(v.toDate());
    default:
        return QJsonValue(v.toString());
    }
}

namespace {

QString textValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType() == QMetaType::fromType<Amount>())
        return QVariant(jsonAmount(v.value<Amount>()).toDouble()).toString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::Double)
        return QVariant(fieldNumber(v.toDouble())).toString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    QString s = v.toString();
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QJsonObject jsonObject(const Fields& fields)
{
    QJsonObject o;
    for (const auto& [name, value] : fields)
        o.insert(name, jsonValue(value));
    return o;
}

// A value as QJsonDocument writes it inside a container at depth indent:
// scalars as they stand, nested objects and arrays with their lines indented.
QString indentedJson(const QJsonValue& value, int indent)
{
    QByteArray text;
    if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    else if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    else {
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    }
    if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text).replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(4 * indent, QLatin1Char(' ')));
}

void writeMembers(QTextStream& out, const QJsonObject& members, bool leadingComma)
{
    bool first = !leadingComma;
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!first)
            out << ",\n";
        out << "    " << indentedJson(it.key(), 1) << ": " << indentedJson(it.value(), 1);
        first = false;
    }
}

void print(const QByteArray& bytes)
{
    QTextStream out(stdout);
    out << QString::fromUtf8(bytes);
    out.flush();
}

} // namespace

Fields fieldsOf(const QSqlRecord& record, const QStringList& leaveOut)
{
    Fields out;
    for (int i = 0; i < record.count(); ++i)
        if (!leaveOut.contains(record.fieldName(i), Qt::CaseInsensitive))
            out.append({record.fieldName(i), record.value(i)});
    return out;
}

void Output::record(const Fields& fields) const
{
    if (json_) {
        print(QJsonDocument(jsonObject(fields)).toJson(QJsonDocument::Indented));
        return;
    }
    QString text;
    for (const auto& [name, value] : fields)
        text += name + QStringLiteral(": ") + textValue(value) + QLatin1Char('\n');
    print(text.toUtf8());
}

void Output::list(const QList<Fields>& records, const QStringList& columns) const
{
    ListWriter writer(*this, columns);
    for (const Fields& r : records)
        writer.row(r);
    writer.finish();
}

ListWriter::ListWriter(const Output& out, const QStringList& columns)
    : json_(out.json()), columns_(columns), out_(stdout)
{
    if (json_)
        out_ << "[\n";
    else
        out_ << columns_.join(QLatin1Char('\t')) << '\n';
}

void ListWriter::row(const Fields& fields)
{
    if (json_) {
        // Each object as QJsonDocument indents it inside an array.
        const QString object = QString::fromUtf8(QJsonDocument(jsonObject(fields)).toJson(QJsonDocument::Indented));
        if (!first_)
            out_ << ",\n";
        const QStringList lines = object.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (int i = 0; i < lines.size(); ++i)
            out_ << "    " << lines[i] << (i + 1 < lines.size() ? "\n" : "");
        first_ = false;
        return;
    }
    QStringList cells;
    for (const QString& c : columns_) {
        QVariant v;
        for (const auto& [name, value] : fields)
            if (name.compare(c, Qt::CaseInsensitive) == 0)
                v = value;
        cells.append(textValue(v));
    }
    out_ << cells.join(QLatin1Char('\t')) << '\n';
}

JsonObjectWriter::JsonObjectWriter(const QJsonObject& before, const QString& arrayKey, FILE* to) : out_(to)
{
    out_ << "{\n";
    writeMembers(out_, before, false);
    if (!before.isEmpty())
        out_ << ",\n";
    out_ << "    " << indentedJson(arrayKey, 1) << ": [\n";
}

void JsonObjectWriter::element(const QJsonObject& object)
{
    if (!first_)
        out_ << ",\n";
    out_ << "        " << indentedJson(object, 2);
    first_ = false;
}

void JsonObjectWriter::beginElement(const QJsonObject& withEmptyArray, const QString& arrayKey)
{
    // The element at depth 2 shows its empty array as "[", a line break and
    // the closing bracket indented to the member's depth; the array's
    // elements go between the two.
    const QString text = indentedJson(withEmptyArray, 2);
    const QString open = QStringLiteral("    ") + indentedJson(arrayKey, 3) + QStringLiteral(": [\n");
    const qsizetype at = text.indexOf(open);
    if (!first_)
        out_ << ",\n";
    first_ = false;
    out_ << "        " << text.left(at + open.size());
    elementRest_ = text.mid(at + open.size());
    firstNested_ = true;
}

void JsonObjectWriter::nestedElement(const QJsonObject& object)
{
    if (!firstNested_)
        out_ << ",\n";
    out_ << QString(16, QLatin1Char(' ')) << indentedJson(object, 4);
    firstNested_ = false;
}

void JsonObjectWriter::endElement()
{
    if (!firstNested_)
        out_ << "\n";
    out_ << elementRest_;
    elementRest_.clear();
}

void JsonObjectWriter::finish(const QJsonObject& after)
{
    out_ << (first_ ? "    ]" : "\n    ]");
    writeMembers(out_, after, true);
    out_ << "\n}\n";
    out_.flush();
}

void ListWriter::finish()
{
    if (json_)
        out_ << (first_ ? "]\n" : "\n]\n");
    out_.flush();
}

} // namespace kx::cli
