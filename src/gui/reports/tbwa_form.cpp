/*
 * Business analysis window. A left panel chooses month, quarter, fiscal year or a free range, plus
 * an optional currency conversion, and the right side shows rendered report pages as tabs. The
 * constructor reads the BWA setup once; without it, start and print are disabled and chosenPeriod
 * yields nothing. evaluate() turns the controls into a period, computes the analysis behind a
 * cancellable waiting window and stores it in the session's report values. It then calls
 * renderPages(), which runs the report project and images each page. print() passes a job builder
 * to the shared print dialog instead of reusing the images.
 */
#include "tbwa_form.h"

#include "common/dates.h"
#include "common/errorlist.h"
#include "common/periodkindbuttons.h"
#include "common/userquestions.h"
#include "report/reportjob.h"
#include "report/reportrender.h"
#include "report/reportfiles.h"
#include "report/tdruckerausgabe.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportlocations.h"
#include "reports/printrun.h"
#include "common/errorwindow.h"
#include "common/waitingwindow.h"
#include "reports/yearruns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Pages are shown at screen size.
constexpr double kPageDpi = 96;

// Wraps one page image in a centred scroll area on a dark background. The widget has no parent
// until a tab takes it.
QWidget* pageView(const QImage& image, const QString& objectName)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(image));
    scroll->setWidget(picture);
    return scroll;
}

} // namespace

TBWA_Form::TBWA_Form(const CompanyState& state, UserQuestions& ui, QWidget* parent)
    : QWidget(parent), state_(state), ui_(ui)
{
    setObjectName(QStringLiteral("TBWA_Form"));
    setWindowTitle(QStringLiteral("Betriebswirtschaftliche Auswertung (BWA)"));
    QString error;
    // error is only read when no setup comes back. buildControls runs in either case, so the
    // buttons exist before they are disabled.
    setup_ = readBwaSetup(state_, &error);
    buildControls();
    if (!setup_) {
        ui_.error(error);
        start_->setEnabled(false);
        printButton_->setEnabled(false);
    }
    // showEmptyPage needs tabs_, which buildControls creates, so it must come after it.
    showEmptyPage();
    resize(1180, 760);
}

void TBWA_Form::buildControls()
{
    // Without a setup the range is default-constructed and treated as invalid below. The month
    // list then starts with January, and both date fields show today.
    const DateRange year = setup_ ? setup_->fiscalYear : DateRange{};

    auto* periodBox = new QGroupBox(QStringLiteral("Zeitraum"));
    periodBox->setObjectName(QStringLiteral("GB_Zeitraum"));
    const PeriodKindButtons kinds = makePeriodKindButtons(this);
    month_ = kinds.month;
    quarter_ = kinds.quarter;
    year_ = kinds.year;
    free_ = kinds.free;
    QButtonGroup* group = kinds.group;

    monthList_ = new QComboBox;
    monthList_->setObjectName(QStringLiteral("CB_Monat"));
    // In the order of the fiscal year, starting with its first month.
    const int firstMonth = year.first.isValid() ? year.first.month() : 1;
    for (int i = 0; i < 12; ++i) {
        // Example: a fiscal year starting in July (firstMonth 7) gives i=0 → 7, i=5 → 12, i=6 → 1
        // and i=11 → 6. Each item carries its calendar month as data.
        const int m = (firstMonth - 1 + i) % 12 + 1;
        monthList_->addItem(monthNames().value(m - 1), m);
    }
    // The items are rotated by the fiscal year, so January's position is looked up by its data
    // instead of assuming index 0.
    monthList_->setCurrentIndex(monthList_->findData(1)); // January preselected
    quarterList_ = new QComboBox;
    quarterList_->setObjectName(QStringLiteral("CB_Quartal"));
    quarterList_->addItems(quarterNames());
    // Both date fields start on the fiscal-year bounds when they are known.
    from_ = new QDateEdit(year.first.isValid() ? year.first : QDate::currentDate());
    from_->setObjectName(QStringLiteral("ED_Von"));
    to_ = new QDateEdit(year.last.isValid() ? year.last : QDate::currentDate());
    to_->setObjectName(QStringLiteral("ED_Bis"));
    for (QDateEdit* e : {from_, to_}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
    }

    auto* grid = new QGridLayout(periodBox);
    grid->addWidget(month_, 0, 0);
    grid->addWidget(monthList_, 0, 1);
    grid->addWidget(quarter_, 1, 0);
    grid->addWidget(quarterList_, 1, 1);
    grid->addWidget(year_, 2, 0, 1, 2);
    grid->addWidget(free_, 3, 0, 1, 2);
    auto* fromLabel = new QLabel(QStringLiteral("von :"));
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(QStringLiteral("bis :"));
    toLabel->setBuddy(to_);
    grid->addWidget(fromLabel, 4, 0, Qt::AlignRight);
    grid->addWidget(from_, 4, 1);
    grid->addWidget(toLabel, 5, 0, Qt::AlignRight);
    grid->addWidget(to_, 5, 1);

    euro_ = new QCheckBox(QStringLiteral("Auswertung in Euro"));
    euro_->setObjectName(QStringLiteral("CB_Euro"));
    // The box converts into the company's other currency and says which, as
    // every evaluation window names it.
    if (setup_)
        euro_->setText(evaluationText(setup_->otherCurrency));

    start_ = new QPushButton(QStringLiteral("Auswertung starten"));
    start_->setObjectName(QStringLiteral("SP_Start"));
    start_->setDefault(true);
    printButton_ = new QPushButton(QStringLiteral("Drucken"));
    printButton_->setObjectName(QStringLiteral("SP_Drucken"));
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    close->setObjectName(QStringLiteral("SP_Schliessen"));

    periodText_ = new QLabel;
    periodText_->setObjectName(QStringLiteral("LB_Zeitraum"));
    periodText_->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addWidget(periodBox);
    side->addWidget(euro_);
    side->addSpacing(8);
    side->addWidget(start_);
    side->addWidget(printButton_);
    side->addWidget(periodText_);
    side->addStretch(1);
    side->addWidget(close);

    auto* sideWidget = new QWidget;
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(250);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("PC_Seiten"));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sideWidget);
    layout->addWidget(tabs_, 1);

    // Only the newly checked button's toggle is acted on, so one switch updates the controls once,
    // not twice.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            periodChanged();
    });
    connect(start_, &QPushButton::clicked, this, [this] { evaluate(); });
    connect(printButton_, &QPushButton::clicked, this, &TBWA_Form::print);
    connect(close, &QPushButton::clicked, this, [this] {
        // Inside the main window's frame the sub-window closes with it.
        if (parentWidget())
            parentWidget()->close();
        else
            this->close();
    });
    // Runs once here so the enabled state matches the initially checked button before any toggle
    // happens.
    periodChanged();

    // The keyboard runs down the controls in reading order.
    setTabOrder(month_, monthList_);
    setTabOrder(monthList_, quarter_);
    setTabOrder(quarter_, quarterList_);
    setTabOrder(quarterList_, year_);
    setTabOrder(year_, free_);
    setTabOrder(free_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, euro_);
    setTabOrder(euro_, start_);
    setTabOrder(start_, printButton_);
    setTabOrder(printButton_, close);
    setTabOrder(close, tabs_);
}

void TBWA_Form::periodChanged()
{
    // Each list or date field is editable only while its own kind of period is chosen.
    monthList_->setEnabled(month_->isChecked());
    quarterList_->setEnabled(quarter_->isChecked());
    from_->setEnabled(free_->isChecked());
    to_->setEnabled(free_->isChecked());
}

std::optional<EvaluationPeriod> TBWA_Form::chosenPeriod()
{
    // Without a setup there is no fiscal year to place the period in; the constructor has already
    // shown the reason.
    if (!setup_)
        return std::nullopt;
    const int fiscalYear = state_.AktJahr;
    if (month_->isChecked())
        return monthEvaluationPeriod(fiscalYear, setup_->fiscalYear, monthList_->currentData().toInt());
    if (quarter_->isChecked())
        return quarterEvaluationPeriod(fiscalYear, setup_->fiscalYear, quarterList_->currentIndex());
    if (year_->isChecked())
        return fiscalYearEvaluationPeriod(fiscalYear, setup_->fiscalYear);
    // Free range: a refusal is shown as a warning and the empty result is passed on.
    QString error;
    auto range = freeEvaluationPeriod(from_->date(), to_->date(), &error);
    if (!range)
        ui_.warning(error);
    return range;
}

bool TBWA_Form::evaluate()
{
    const auto period = chosenPeriod();
    if (!period)
        return false;
    ErrorList findings;
    QString error;
    std::optional<BwaResult> result;
    {
        // The waiting window lives only inside this block, so it is closed before any error or
        // hints window appears.
        TWarten waiting(this);
        waiting.setCancellable(true);
        waiting.start(QStringLiteral("die Berechnung wird vorbereitet ..."));
        // *setup_ is safe to use here because chosenPeriod returns nothing without a setup. The
        // euro box decides the conversion into the other currency.
        result = computeBwaOfYear(state_.Jahrverzeichnis, bwaRequest(*setup_, *period, euro_->isChecked()), findings, waiting, &error);
        waiting.finish();
    }
    if (!result) {
        // No result together with an empty error passes silently, as after a cancel.
        if (!error.isEmpty())
            ui_.error(error);
        return false;
    }
    if (hasPeriodFindings(findings)) {
        // Period findings open a hints window that deletes itself on close. It is parented to the
        // main window's frame when there is one. The evaluation still goes on.
        auto* hints = new TFehler(parentWidget() ? parentWidget() : this);
        hints->setAttribute(Qt::WA_DeleteOnClose);
        hints->showLines(findings);
    }
    // The analysis stays for every later print, also the designer's.
    storeBwa(sessionReportValues(), *result);
    // Pages are rendered only after a successful computation. A failed run leaves the earlier text
    // and tabs in place.
    periodText_->setText(result->period + QLatin1Char('\n') + result->evaluation);
    renderPages();
    return true;
}

void TBWA_Form::renderPages()
{
    // Cleared first so that a failure below leaves no stale images behind.
    pages_.clear();
    QString error;
    const auto job = buildBwaJob(reportContextOf(state_), setup_->projectFile, &error);
    ReportJob engine;
    const QString path = reportProjectPath(state_.Programmverzeichnis, setup_->projectFile);
    // The directory of the project file is handed to the print run along with the job. A missing
    // job or a failed run warns and shows the placeholder.
    if (!job || !runPrintJob(*job, QFileInfo(path).absolutePath(), engine, &error)) {
        ui_.warning(error);
        showEmptyPage();
        return;
    }
    // A company that keeps cash-basis accounts sees the first page only.
    const int shown = state_.AktAbArt == 1 ? std::min(1, engine.pageCount()) : engine.pageCount();
    for (int i = 0; i < shown; ++i) {
        // Each page is imaged at 96 dpi using the project's page settings.
        const QImage image = reportPageImage(engine.page(i), engine.project().page, kPageDpi);
        pages_.append(image);
    }
    // When no page was produced, the placeholder is shown instead of an empty tab bar.
    if (pages_.isEmpty()) {
        showEmptyPage();
        return;
    }
    // removeTab does not delete the page widget, so each one is deleted here after removal.
    while (tabs_->count() > 0) {
        QWidget* w = tabs_->widget(0);
        tabs_->removeTab(0);
        delete w;
    }
    for (int i = 0; i < pages_.size(); ++i)
        tabs_->addTab(pageView(pages_[i], QStringLiteral("Seite%1").arg(i + 1)), QStringLiteral("%1. Seite").arg(i + 1));
    tabs_->setCurrentIndex(0);
}

void TBWA_Form::showEmptyPage()
{
    // Used both at start and after failures; it always leaves exactly one placeholder tab.
    pages_.clear();
    while (tabs_->count() > 0) {
        QWidget* w = tabs_->widget(0);
        tabs_->removeTab(0);
        delete w;
    }
    auto* empty = new QLabel(QStringLiteral("Wählen Sie den Zeitraum und starten Sie die Auswertung."));
    empty->setObjectName(QStringLiteral("LB_Leer"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setAutoFillBackground(true);
    QPalette p = empty->palette();
    p.setColor(QPalette::Window, Qt::white);
    empty->setPalette(p);
    tabs_->addTab(empty, QStringLiteral("1. Seite"));
}

void TBWA_Form::print()
{
    if (!setup_)
        return;
    // State and project file are captured by value, so the callback does not refer to this
    // window's members.
    const CompanyState state = state_;
    const QString project = setup_->projectFile;
    // The dialog builds its own job through the callback, so printing does not need an earlier
    // evaluation.
    showPrintDialog(state_, ui_, this, printkind::Bwa, project, [state, project](QString* error) {
        return buildBwaJob(reportContextOf(state), project, error);
    });
}

} // namespace kx::gui
