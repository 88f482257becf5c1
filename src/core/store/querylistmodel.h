#pragma once
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

namespace kx {

class Database;

// The rows of one bound statement for a list or grid of a window. The core's
// list functions fill it (accounts/accountsearch.h, shell/accountlistquery.h);
// a window shows it and never runs a statement of its own. All rows are
// fetched at once, so the grid may move back and forth and no read stays
// open on the file; a read that fails leaves the list empty and says why.
class QueryListModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit QueryListModel(QObject* parent = nullptr);

    // Runs the statement on db with the values bound and takes all of its
    // rows. False, an empty list and the German text in *error when the
    // statement or any row fails.
    bool show(Database& db, const QString& statement, const QVariantList& binds, QString* error = nullptr);
    // Empties the list (no connection, or the connection is about to close).
    void showNothing();
};

} // namespace kx
