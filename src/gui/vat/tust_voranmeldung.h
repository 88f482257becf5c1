#pragma once
#include "books/companystate.h"
#include "posting/postingsettings.h"
#include "shell/actionconditions.h"
#include "vat/vatreturnrun.h"
#include "vat/vatreturnvalues.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kx {
class ReportJob;
class SettingsStore;
class UserQuestions;
}

namespace kx::gui {

// TUSt_Voranmeldung ("Umsatzsteuervoranmeldung"): the period on the left,
// "&Auswertung starten" computes the return into the session's report
// values, shows the amount payable, the filled text template and the two
// pages of the official form; "Drucken" prints the form front and back,
// "Elster-Anmeldung" opens the electronic filing with the computed return.
class TUSt_Voranmeldung : public QWidget {
    Q_OBJECT
public:
    TUSt_Voranmeldung(const CompanyState& state, UserQuestions& ui, SettingsStore& settings, QWidget* parent = nullptr);

    // False when the period is refused or the computation cannot run (the
    // message has been shown then).
    bool evaluate();
    void print();
    // Opens the filing window; false when the company's tax-office number
    // is missing (the company editor has been asked for).
    bool openElster();

    // Export files of "Drucken" (PDF, HTML) are asked for through this; the
    // file dialog unless a test says otherwise.
    void setFileChooser(std::function<QString(const QString& format)> chooser) { chooseFile_ = std::move(chooser); }

    std::optional<EvaluationPeriod> chosenPeriod();
    const std::optional<VatReturnRun>& lastRun() const { return run_; }
    const QImage& frontPage() const { return front_; }
    const QImage& backPage() const { return back_; }

Q_SIGNALS:
    void companySetupRequested(kx::CompanySetupPage page);

private:
    void buildControls();
    QWidget* buildPeriodPages();
    void periodKindChanged();
    void showPage(QWidget* page);
    void showResult();
    // The text page and both form pictures from the session's values.
    void fill();
    void fillText();
    static QImage pageImage(ReportJob& engine);
    VatReturnOptions options() const;
    QString companyField(const char* name) const;

    CompanyState state_;
    UserQuestions& ui_;
    SettingsStore& settingsStore_;
    std::optional<PostingSettings> settings_;
    std::optional<VatReturnRun> run_;
    QImage front_;
    QImage back_;
    std::function<QString(const QString& format)> chooseFile_;

    QRadioButton* month_ = nullptr;
    QRadioButton* quarter_ = nullptr;
    QRadioButton* year_ = nullptr;
    QRadioButton* free_ = nullptr;
    QListWidget* monthList_ = nullptr;
    QListWidget* quarterList_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QCheckBox* corrected_ = nullptr;
    QCheckBox* documents_ = nullptr;
    QCheckBox* zeroBlank_ = nullptr;
    QCheckBox* currency_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* elster_ = nullptr;
    QLabel* result_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* startPage_ = nullptr;
    QWidget* monthPage_ = nullptr;
    QWidget* quarterPage_ = nullptr;
    QWidget* datePage_ = nullptr;
    QWidget* computingPage_ = nullptr;
    QWidget* textPage_ = nullptr;
    QWidget* frontPage_ = nullptr;
    QWidget* backPage_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* frontPicture_ = nullptr;
    QLabel* backPicture_ = nullptr;
};

} // namespace kx::gui
