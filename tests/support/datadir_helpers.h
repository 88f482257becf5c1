#pragma once
#include "common/progress.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kx::test {

// Creates the tables of LAYOUT (schema text) in DIR; with a version, DIR
// also gets a marker, as the template directories carry one.
void createTables(const QString& dir, const QString& layout);
void writeMarker(const QString& dir, double version);

// Appends rows (values in the order of FIELDS) to TABLE of DIR.
void insertRows(const QString& dir, const QString& table, const QStringList& fields, const QList<QVariantList>& rows);

// Every row of TABLE in key order, each value as text ("" for NULL) joined with "|".
QStringList rowsOf(const QString& dir, const QString& table, const QStringList& fields);

QStringList tablesOf(const QString& dir);

// Records what the waiting window was told.
class RecordingProgress final : public Progress {
public:
    void setCaption(const QString& c) override { captions.append(c); }
    void setHeadline(const QString& h) override
    {
        if (headlines.isEmpty() || headlines.last() != h)
            headlines.append(h);
    }
    void setAction(const QString& a) override { actions.append(a); }
    QStringList captions, headlines, actions;
};

} // namespace kx::test
