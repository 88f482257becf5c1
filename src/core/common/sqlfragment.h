#pragma once
#include <QString>
#include <QVariantList>

namespace kx {

// A piece of SQL with its "?" placeholders and the values bound to them, in
// order: values typed or chosen by the user never become part of the text.
struct SqlFragment {
    QString sql;
    QVariantList binds;

    bool isEmpty() const { return sql.isEmpty(); }
};

} // namespace kx
