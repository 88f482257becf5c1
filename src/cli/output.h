#pragma once
#include "common/amount.h"
#include "reports/evaluationperiod.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <cstdio>

namespace kx::cli {

// One record as ordered (name, value) pairs: table and field names as keys.
using Fields = QList<QPair<QString, QVariant>>;

Fields fieldsOf(const QSqlRecord& record, const QStringList& leaveOut = {});

// An amount as a field value: JSON gives it as a number of exactly its
// cents, text as the plain decimal number.
QVariant amountValue(Amount amount);

// An amount as a JSON number: rounded to cents, the number whose shortest
// form is the decimal text of those cents (12345678901.23, not the nearest
// binary fraction's 17 digits), whatever the amount's size.
QJsonValue jsonAmount(Amount amount);

// A date as "YYYY-MM-DD", null when there is none.
QJsonValue jsonDate(const QDate& date);

// A period of an evaluation: {"Von", "Bis", "Bezeichnung"}, its first and
// last day and the text the prints show ("Juni 2009", "Gesamtjahr 2009").
QJsonObject jsonPeriod(const EvaluationPeriod& period);

// A field value as JSON: amounts and numbers as numbers, dates as
// "YYYY-MM-DD", empty values as null.
QJsonValue jsonValue(const QVariant& value);

// One JSON document to stdout, indented.
void printJson(const QJsonObject& object);
void printJson(const QJsonArray& array);

// Writes results to stdout. JSON: an object per record, an array for a list,
// amounts as numbers, dates as YYYY-MM-DD. Text: "Name: value" lines for one
// record, a tab-separated table with a header line for a list.
class Output {
public:
    explicit Output(bool json) : json_(json) {}
    bool json() const { return json_; }
    void record(const Fields& fields) const;
    void list(const QList<Fields>& records, const QStringList& columns) const;

private:
    bool json_;
};

// Writes a list row by row as the rows come, so that a long result never has
// to be held in memory; the text and JSON are those of Output::list. A list
// left without finish() stays open, so that JSON cut short by a read error
// cannot be taken for the whole result.
class ListWriter {
public:
    ListWriter(const Output& out, const QStringList& columns);
    ListWriter(const ListWriter&) = delete;
    ListWriter& operator=(const ListWriter&) = delete;
    void row(const Fields& fields);
    void finish();

private:
    bool json_;
    QStringList columns_;
    QTextStream out_;
    bool first_ = true;
};

// Writes a JSON object one of whose members is a long array, element by
// element as they come. The bytes are those QJsonDocument::toJson(Indented)
// gives for the whole object: the members sort by key (as QJsonObject keeps
// them), so those before the array's key go to the constructor and those
// after it to finish(). Left without finish(), the object stays open, so
// output cut short cannot be taken for the whole.
class JsonObjectWriter {
public:
    JsonObjectWriter(const QJsonObject& before, const QString& arrayKey, FILE* to = stdout);
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;
    void element(const QJsonObject& object);
    // An element with a long array of its own, written as it comes: the
    // element's members with that array empty, then the array's elements,
    // then endElement(). The bytes are those of element() for the whole.
    void beginElement(const QJsonObject& withEmptyArray, const QString& arrayKey);
    void nestedElement(const QJsonObject& object);
    void endElement();
    void finish(const QJsonObject& after);

private:
    QTextStream out_;
    bool first_ = true;
    QString elementRest_; // what follows the open element's array elements
    bool firstNested_ = true;
};

} // namespace kx::cli
