#pragma once
#include <QString>
#include <QVariant>

namespace kx::gui {

// Column titles of the key grids: the labels some fields carry, else the
// field name.
QString vatKeyColumnTitle(const QString& field);
// A stored MWST value as a grid shows it: dates and numbers the German way.
QString vatKeyDisplayText(const QString& field, const QVariant& value);

} // namespace kx::gui
