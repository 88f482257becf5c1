#pragma once
#include <QString>
#include <QVariantList>

namespace kx {

// A piece of SQL with its "?" placeholders and the values bound to them, in
// order. Fragments are joined with append() so the values stay in step.
struct SqlFragment {
    QString sql;
    QVariantList binds;

    bool isEmpty() const { return sql.isEmpty(); }
    SqlFragment& append(const SqlFragment& other)
    {
        sql += other.sql;
        binds += other.binds;
        return *this;
    }
};

} // namespace kx
