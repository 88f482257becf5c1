#pragma once
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace kx::cli {

// One record as ordered (name, value) pairs: table and field names as keys.
using Fields = QList<QPair<QString, QVariant>>;

Fields fieldsOf(const QSqlRecord& record, const QStringList& leaveOut = {});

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

} // namespace kx::cli
