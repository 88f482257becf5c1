#pragma once
#include <QString>
#include <QVariant>

namespace kx::gui {

// Column titles of the key grids: the labels the fields carry, in the words
// of a bookkeeper; never the raw field name of a known field.
QString vatKeyColumnTitle(const QString& field);
// Fields the editor keeps up by itself (the list position): not shown in the
// key editor's grid.
bool isInternalVatKeyField(const QString& field);
// A stored MWST value as a grid shows it: dates and numbers the German way.
QString vatKeyDisplayText(const QString& field, const QVariant& value);

} // namespace kx::gui
