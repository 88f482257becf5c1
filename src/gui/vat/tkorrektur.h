#pragma once
#include "books/chartsources.h"
#include "common/dates.h"
#include "common/userquestions.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace kx::gui {

// TKorrektur ("Korrektur"): a posting with tax but without tax account
// stopped the VAT computation. The message names it, the grid shows it
// among its neighbours of the period as the current row, and the fields
// "UST-SOLL" / "UST-HABEN" take the tax account of the current posting;
// "&weiter" stores a change, "&Abbruch" leaves everything as it was. The
// computation goes on either way.
class TKorrektur : public QDialog {
    Q_OBJECT
public:
    // range: the computation's period; none for the whole year.
    TKorrektur(const QString& yearDirectory, const CollectiveAccounts& collectives,
               const std::optional<DateRange>& range, const Question& question, QWidget* parent = nullptr);

    // Shows the window modally; the answer of the question (0 "&weiter", 1 "&Abbruch").
    int ask();
    // "&weiter": stores the current posting's changed tax account; false
    // (the reason in the message box) when it is refused.
    bool storeAndContinue();

private:
    void loadRows(qint64 row);
    void currentRowChanged();

    QString yearDirectory_;
    CollectiveAccounts collectives_;
    std::optional<DateRange> range_;
    QPlainTextEdit* message_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* ustSoll_ = nullptr;
    QLineEdit* ustHaben_ = nullptr;
};

// The VAT window's questions: the correction question opens TKorrektur on
// the window's period, every other one goes to the program's questions.
class CorrectionQuestions final : public UserQuestions {
public:
    CorrectionQuestions(UserQuestions& ui, QString yearDirectory, CollectiveAccounts collectives,
                        std::optional<DateRange> range, QWidget* parent)
        : ui_(ui), yearDirectory_(std::move(yearDirectory)), collectives_(collectives), range_(std::move(range)),
          parent_(parent)
    {
    }
    int ask(const Question& q) override;
    void inform(Question::Kind kind, const QString& caption, const QString& text) override
    {
        ui_.inform(kind, caption, text);
    }

private:
    UserQuestions& ui_;
    QString yearDirectory_;
    CollectiveAccounts collectives_;
    std::optional<DateRange> range_;
    QWidget* parent_;
};

} // namespace kx::gui
