#pragma once
#include "books/companystate.h"
#include "vat/elsterfiling.h"
#include "vat/elstermodule.h"
#include "vat/elstertransport.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace kx {
class SettingsStore;
class UserQuestions;
}

namespace kx::gui {

// TFM_Elster ("Elster"): the electronic filing. Page "Vorgabe" checks,
// previews and sends the pre-return computed last; "Dauerfrist1" takes the
// extension application with its special prepayment, "Dauerfrist2" checks,
// previews and sends it. Preview and sending stay disabled until a check
// on the page has succeeded; every check writes the records anew from the
// company's data, so a new computation followed by a new check sends the
// new values.
class TFM_Elster : public QWidget {
    Q_OBJECT
public:
    enum class Start { PreReturn, Extension };

    // taxNumber: the company's Steuernummer as the filing shows it ("/").
    TFM_Elster(const CompanyState& state, UserQuestions& ui, SettingsStore& settings, const QString& taxNumber,
               Start start, QWidget* parent = nullptr);

    void setPreReturn(const VatReturnRun& run, const PreReturnChoices& choices);

    // The steps of a page: "Elster- Plausibilität", "PDF Erzeugen (ohne
    // Senden)", "Senden und PDF Erzeugen". False when the step failed (its
    // message stands in the page's message box).
    bool checkPreReturn();
    bool checkExtension();
    bool preview(Start page);
    bool send(Start page);

    // How a finished PDF is shown; the desktop's viewer unless a test says otherwise.
    using PdfOpener = std::function<void(const QString& path)>;
    void setPdfOpener(PdfOpener opener) { openPdf_ = std::move(opener); }

private:
    QWidget* buildPreReturnPage();
    QWidget* buildExtensionEntryPage();
    QWidget* buildExtensionSendPage();
    QWidget* buildSteps(Start page);
    // Writes EUST.TXT and checks it with the header; shows the outcome.
    bool check(Start page, const ElsterRecords& records, const ElsterFiler& filer);
    bool communicate(Start page, int function);
    std::optional<ElsterFiler> filer(Start page);
    void showMessage(Start page, const QString& text);
    void enableSteps(Start page, bool checked);
    QString endpoint() const;

    struct Steps {
        QCheckBox* test = nullptr;
        QPushButton* check = nullptr;
        QPushButton* preview = nullptr;
        QPushButton* send = nullptr;
        QPlainTextEdit* message = nullptr;
        std::unique_ptr<ElsterTransport> transport;
        std::unique_ptr<ElsterModule> module;
    };
    Steps& steps(Start page) { return page == Start::PreReturn ? preReturn_ : extension_; }

    CompanyState state_;
    UserQuestions& ui_;
    SettingsStore& settings_;
    QString taxNumber_;
    std::optional<VatReturnRun> run_;
    PreReturnChoices choices_;
    PdfOpener openPdf_;

    QTabWidget* pages_ = nullptr;
    QLabel* periodLabel_ = nullptr;
    QLabel* payableLabel_ = nullptr;
    QLineEdit* endpoint_ = nullptr;
    QSpinBox* remaining_ = nullptr;
    QLineEdit* prepayment_ = nullptr;
    QCheckBox* extensionCorrected_ = nullptr;
    QCheckBox* offset_ = nullptr;
    QCheckBox* revokeDebit_ = nullptr;
    Steps preReturn_;
    Steps extension_;
};

} // namespace kx::gui
