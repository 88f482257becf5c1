#pragma once
#include "report/reportproject.h"
#include "reportdata/designerchoices.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// The layout designer ("Designer"): the project's bands with their elements
// and the list's columns as a tree, the properties of the chosen entry
// (position and size in mm, text with {NAME} references, font, alignment;
// a column's caption and width; a band's height), the names the report
// offers with their sample values to insert, and page 1 painted with those
// samples after every change. "Speichern" writes the project.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // savePath: where "Speichern" writes; projectDir: where its images lie.
    ReportDesigner(const QString& title, ReportProject project, const QString& savePath, const QString& projectDir,
                   DesignerNames names, UserQuestions& ui, QWidget* parent = nullptr);

    const ReportProject& project() const { return project_; }
    bool save();
    // The texts on page 1 of the preview, as painted.
    QStringList previewTexts() const { return previewTexts_; }

private:
    enum class Entry { None, Band, Element, Column };
    struct Selection {
        Entry entry = Entry::None;
        int band = -1;  // index into bands()
        int index = -1; // element or column
    };

    QList<ReportBand*> bands();
    void fillTree();
    Selection selectionOf(QTreeWidgetItem* item) const;
    void showSelection();
    void storeEdits();
    void addElement();
    void removeEntry();
    void insertName();
    void refreshPreview();
    QString entryText(const Selection& s);

    ReportProject project_;
    QString savePath_;
    QString projectDir_;
    DesignerNames names_;
    UserQuestions& ui_;
    bool loading_ = false;
    QStringList previewTexts_;

    QTreeWidget* tree_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    // band
    QDoubleSpinBox* bandHeight_ = nullptr;
    // element and column
    QDoubleSpinBox* x_ = nullptr;
    QDoubleSpinBox* y_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLineEdit* caption_ = nullptr;
    QFontComboBox* family_ = nullptr;
    QDoubleSpinBox* size_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QComboBox* align_ = nullptr;
    QListWidget* namesList_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* previewError_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace kx::gui
