#pragma once
#include "common/amount.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlRecord>
#include <QString>

namespace kx {

// One name the report engine sees and its text.
struct NamedText {
    QString name;
    QString text;
    friend bool operator==(const NamedText&, const NamedText&) = default;
};

// Names in the order they were defined. The engine compares names without
// regard to case, so a later definition of the same name replaces the
// earlier one in place.
class NameList {
public:
    void set(const QString& name, const QString& text);
    void append(const NameList& other);
    // The text of a name (any case); empty when it is not defined.
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    const QList<NamedText>& items() const { return items_; }
    qsizetype size() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    // name -> text, for an engine that takes a map.
    QMap<QString, QString> toMap() const;

private:
    QList<NamedText> items_;
    QHash<QString, qsizetype> index_; // upper-case name -> position
};

// Two decimals, point, no grouping, minus for negative values: 1234.5 -> "1234.50".
QString reportDecimalText(Amount value);
// Rounded to two decimals in "###,###,###,###,##0.00" with the German
// separators: 1234567.891 -> "1.234.567,89", -0.5 -> "-0,50".
QString reportGroupedText(Amount value);

// The records of the company's currency table GELD, for the "GELD_" names.
class CurrencyRecords {
public:
    CurrencyRecords() = default;
    // activeCurrency: the `Zaehler` a value below 1 stands for (the book currency).
    CurrencyRecords(QList<QString> fields, QHash<qint64, QStringList> rows, qint64 activeCurrency);
    // "GELD_" + every field of the record `Zaehler` = value; the active
    // currency for values below 1; the names with empty texts when there is
    // no such record, so a layout never meets an undefined name.
    NameList namesFor(qint64 value) const;
    const QList<QString>& fields() const { return fields_; }

private:
    QList<QString> fields_;
    QHash<qint64, QStringList> rows_;
    qint64 active_ = 0;
};

// The names of one record: every field in field order under the prefix;
// floating-point fields with two decimals and a "W_" variant in the German
// format; after a field named GELD or WAEHRUNG (any case) the "GELD_" names
// of the currency it refers to. Other fields give their stored text (NULL:
// empty; a NULL float: "0.00").
void appendRecordNames(NameList& out, const QSqlRecord& record, const QString& prefix,
                       const CurrencyRecords* currencies);

} // namespace kx
