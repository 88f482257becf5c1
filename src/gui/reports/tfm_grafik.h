#pragma once
#include "books/companystate.h"
#include "chartbuilder.h"
#include "reports/chartseries.h"

#include <QWidget>
#include <functional>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kx {
class UserQuestions;
}

namespace kx::gui {

// TFM_Grafik ("grafische Auswertung"): twelve monthly values of the open
// fiscal year as a chart: an account's balance on the page "Salden", the
// profit and loss on "Gewinn und Verlust". Line, bar, area or pie; zoom,
// print and save as picture.
class TFM_Grafik : public QWidget {
    Q_OBJECT
public:
    // Which main-window action opened the window.
    enum class Start { Salden, Forderungen, Verbindlichkeiten, GewinnVerlust, Einnahmen, Ausgaben };
    using Type = ChartType;

    TFM_Grafik(const CompanyState& state, UserQuestions& ui, Start start, QWidget* parent = nullptr);

    // "Kontenliste": the account search; returns the chosen number or empty.
    void setAccountChooser(std::function<QString(QWidget*)> chooser) { chooseAccount_ = std::move(chooser); }
    // "&Speichern" asks for the file through this (tests answer it).
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }

    void setType(Type type);
    // Redraws from the controls; the series drawn last.
    void redraw();
    const std::optional<ChartSeries>& series() const { return series_; }
    // "Grafik speichern": by the file's extension; false (message shown) when
    // the format is not supported or the file cannot be written.
    bool saveAs(const QString& file);
    void print();
    QChart* chart() const;

private:
    void buildControls();
    void accountTyped();
    void draw(const ChartSeries& s);
    bool loadProfitAndLoss();

    CompanyState state_;
    UserQuestions& ui_;
    Start start_;
    Type type_ = Type::Bar;
    std::function<QString(QWidget*)> chooseAccount_;
    std::function<QString()> chooseFile_;
    std::optional<AccountMonths> account_;
    std::optional<ProfitAndLossFigures> profitAndLoss_;
    std::optional<ChartSeries> series_;

    QTabWidget* pages_ = nullptr;
    QLineEdit* accountField_ = nullptr;
    QPushButton* accountList_ = nullptr;
    QLabel* accountName_ = nullptr;
    QRadioButton* total_ = nullptr;
    QRadioButton* monthly_ = nullptr;
    QRadioButton* yearFigures_ = nullptr;
    QRadioButton* course_ = nullptr;
    QComboBox* typeList_ = nullptr;
    QChartView* view_ = nullptr;
};

} // namespace kx::gui
