#pragma once
#include <QMap>
#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace kx::gui {

// The fields of the company wizard's four pages. Every input carries its
// MANDANT field name (or its component name) as objectName.
struct MandantAssPages {
    QMap<QString, QLineEdit*> text; // the MANDANT text fields by field name

    // "2. Seite"
    QComboBox* land = nullptr;
    QLabel* searchTaxOffice = nullptr;

    // "3. Seite"
    QGroupBox* chartPanel = nullptr;
    QComboBox* chart = nullptr;
    QRadioButton* nationalCurrency = nullptr;
    QRadioButton* euro = nullptr;
    QComboBox* payables = nullptr;
    QComboBox* receivables = nullptr;

    // "4. Seite"
    QButtonGroup* ustArt = nullptr;
    QButtonGroup* abArt = nullptr;
    QRadioButton* calendarYear = nullptr;
    QRadioButton* ownFiscalYear = nullptr;
    QComboBox* month = nullptr;
    QComboBox* year = nullptr;
    QGroupBox* passwordPanel = nullptr;
    QLineEdit* passUser = nullptr;
    QLineEdit* passPruefer = nullptr;

    QWidget* buildPage1(QWidget* parent);
    QWidget* buildPage2(QWidget* parent);
    QWidget* buildPage3(QWidget* parent);
    QWidget* buildPage4(QWidget* parent);

private:
    QLineEdit* field(const QString& name, QWidget* parent, int maxLength);
};

} // namespace kx::gui
