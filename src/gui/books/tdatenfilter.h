#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace kx::gui {

// TDatenfilter, "Datenfilter festlegen": a memo with a filter expression
// (field, comparison, value, AND/OR, parentheses).
class TDatenfilter : public QDialog {
    Q_OBJECT
public:
    explicit TDatenfilter(const QString& filter, QWidget* parent = nullptr);
    QString filter() const;

private:
    QPlainTextEdit* memo_;
};

} // namespace kx::gui
