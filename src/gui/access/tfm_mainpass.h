#pragma once
#include "access/signon.h"

#include <QDialog>

class QLineEdit;

namespace kx::gui {

// "Hauptpasswortschutz": the user and auditor master passwords, valid for
// every company. A set password shows as dots; only what is typed replaces
// it. "Speichern" takes the fields over, "&Abbruch" discards them.
class TFM_MainPass : public QDialog {
    Q_OBJECT
public:
    TFM_MainPass(const QString& userMaster, const QString& auditorMaster, QWidget* parent = nullptr);

    PasswordFieldEdit userEdit() const;
    PasswordFieldEdit auditorEdit() const;

private:
    QLineEdit* user_;
    QLineEdit* auditor_;
};

} // namespace kx::gui
