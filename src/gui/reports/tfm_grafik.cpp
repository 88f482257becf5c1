/*
 * Chart window with two tabs: an account's monthly values, and the fiscal year's profit and loss.
 * The start action picks the first tab and, for receivables or payables, fills in the matching
 * collective account. Every control change ends in redraw(). It builds a series from the current
 * tab, using either the account months or the profit-and-loss figures loaded on first need. It
 * then swaps a new chart into the view and deletes the old one. Zoom, print and save all act on
 * the chart currently in the view.
 */
#include "tfm_grafik.h"

#include "common/errorlist.h"
#include "common/userquestions.h"
#include "posting/postingsettings.h"
#include "common/errorwindow.h"
#include "reports/yearruns.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Shared by the account label and the empty chart's title, so both prompt with the same text.
const QString kChooseAccount = QStringLiteral("wählen Sie ein Konto aus");
const QString kUnknownAccount = QStringLiteral("unbekanntes Konto");
const QString kUnsupported = QStringLiteral("Dieses Format wird nicht unterstützt!");

} // namespace

TFM_Grafik::TFM_Grafik(const CompanyState& state, UserQuestions& ui, Start start, QWidget* parent)
    : QWidget(parent), state_(state), ui_(ui), start_(start)
{
    setObjectName(QStringLiteral("TFM_Grafik"));
    setWindowTitle(QStringLiteral("grafische Auswertung"));
    buildControls();
    // The three account starts open on Salden (index 0); the others open on profit and loss (index
    // 1).
    const bool accounts = start == Start::Salden || start == Start::Forderungen || start == Start::Verbindlichkeiten;
    pages_->setCurrentIndex(accounts ? 0 : 1);
    // A collective account number of 0 counts as unset and leaves the field empty.
    if (start == Start::Forderungen && state_.SammelkontoForderungen != 0)
        accountField_->setText(QString::number(state_.SammelkontoForderungen));
    else if (start == Start::Verbindlichkeiten && state_.SammelkontoVerbindlichkeiten != 0)
        accountField_->setText(QString::number(state_.SammelkontoVerbindlichkeiten));
    // Runs even with an empty field, so the label and a first chart are set before the window
    // shows.
    accountTyped();
    resize(1000, 680);
}

void TFM_Grafik::buildControls()
{
    pages_ = new QTabWidget;
    pages_->setObjectName(QStringLiteral("PC_Grafik"));

    // "Salden": an account and running or single months.
    auto* balances = new QWidget;
    balances->setObjectName(QStringLiteral("TS_Salden"));
    accountField_ = new QLineEdit;
    accountField_->setObjectName(QStringLiteral("ED_Konto"));
    accountField_->setPlaceholderText(QStringLiteral("Kontonummer"));
    accountField_->setMaximumWidth(120);
    accountList_ = new QPushButton(QStringLiteral("Kontenliste"));
    accountList_->setObjectName(QStringLiteral("SP_Kontenliste"));
    accountName_ = new QLabel(kChooseAccount);
    accountName_->setObjectName(QStringLiteral("LB_Konto"));
    accountName_->setMinimumWidth(260);
    total_ = new QRadioButton(QStringLiteral("&Gesamtsaldo"));
    total_->setObjectName(QStringLiteral("RB_Gesamtsaldo"));
    total_->setChecked(true);
    monthly_ = new QRadioButton(QStringLiteral("&Monatssaldo"));
    monthly_->setObjectName(QStringLiteral("RB_Monatssaldo"));
    auto* balanceGroup = new QButtonGroup(this);
    balanceGroup->addButton(total_);
    balanceGroup->addButton(monthly_);
    auto* accountLabel = new QLabel(QStringLiteral("Konto:"));
    accountLabel->setBuddy(accountField_);
    auto* b = new QHBoxLayout(balances);
    b->addWidget(accountLabel);
    b->addWidget(accountField_);
    b->addWidget(accountList_);
    b->addWidget(accountName_, 1);
    b->addWidget(total_);
    b->addWidget(monthly_);

    // "Gewinn und Verlust": the year's figures or the months.
    auto* profit = new QWidget;
    profit->setObjectName(QStringLiteral("TS_GuV"));
    yearFigures_ = new QRadioButton(QStringLiteral("&Jahreszahlen"));
    yearFigures_->setObjectName(QStringLiteral("RB_Jahreszahlen"));
    yearFigures_->setChecked(true);
    course_ = new QRadioButton(QStringLiteral("&Monatsverlauf"));
    course_->setObjectName(QStringLiteral("RB_Monatsverlauf"));
    auto* profitGroup = new QButtonGroup(this);
    profitGroup->addButton(yearFigures_);
    profitGroup->addButton(course_);
    auto* p = new QHBoxLayout(profit);
    p->addWidget(yearFigures_);
    p->addWidget(course_);
    p->addStretch(1);

    pages_->addTab(balances, QStringLiteral("Salden"));
    pages_->addTab(profit, QStringLiteral("Gewinn und Verlust"));
    // The tab area keeps its natural height, so the chart below takes the remaining space.
    pages_->setMaximumHeight(pages_->sizeHint().height());

    // Tools.
    typeList_ = new QComboBox;
    typeList_->setObjectName(QStringLiteral("CB_Diagrammart"));
    // The item order must match ChartType, because indexes and types are converted by plain int
    // casts in both directions.
    typeList_->addItems({QStringLiteral("Liniendiragramm"), QStringLiteral("Balkendiagramm"),
                         QStringLiteral("Flächendiagramm"), QStringLiteral("Kreisdiagramm")});
    // Set before the signal is connected, so this does not trigger a redraw.
    typeList_->setCurrentIndex(int(type_));
    auto* larger = new QPushButton(QStringLiteral("Vergrößern"));
    larger->setObjectName(QStringLiteral("SP_Vergroessern"));
    auto* smaller = new QPushButton(QStringLiteral("Verkleinern"));
    smaller->setObjectName(QStringLiteral("SP_Verkleinern"));
    auto* printButton = new QPushButton(QStringLiteral("&Drucken"));
    printButton->setObjectName(QStringLiteral("SP_Drucken"));
    auto* save = new QPushButton(QStringLiteral("&Speichern"));
    save->setObjectName(QStringLiteral("SP_Speichern"));
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    close->setObjectName(QStringLiteral("SP_Schliessen"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(typeList_);
    tools->addWidget(larger);
    tools->addWidget(smaller);
    tools->addStretch(1);
    tools->addWidget(printButton);
    tools->addWidget(save);
    tools->addWidget(close);

    view_ = new QChartView;
    view_->setObjectName(QStringLiteral("Chart"));
    view_->setRenderHint(QPainter::Antialiasing);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(tools);
    layout->addWidget(view_, 1);

    connect(accountField_, &QLineEdit::editingFinished, this, &TFM_Grafik::accountTyped);
    // Without a chooser the button does nothing. An empty answer means nothing was chosen, and the
    // field is kept.
    connect(accountList_, &QPushButton::clicked, this, [this] {
        if (!chooseAccount_)
            return;
        const QString chosen = chooseAccount_(this);
        if (!chosen.isEmpty()) {
            accountField_->setText(chosen);
            accountTyped();
        }
    });
    // A switch also emits the unchecking toggle; only the checked one redraws.
    connect(balanceGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            redraw();
    });
    connect(profitGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            redraw();
    });
    // Switching to the profit-and-loss tab loads its figures on the first visit through redraw.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { redraw(); });
    // The list drives setType, and setType sets the list. When called from code with another type,
    // the list change re-enters setType once, and that call redraws.
    connect(typeList_, &QComboBox::currentIndexChanged, this, [this](int i) { setType(Type(i)); });
    // The factors 1.25 and 0.8 are inverse, so one step in and one step out return to the same
    // scale.
    connect(larger, &QPushButton::clicked, this, [this] { chart()->zoom(1.25); });
    connect(smaller, &QPushButton::clicked, this, [this] { chart()->zoom(0.8); });
    connect(printButton, &QPushButton::clicked, this, &TFM_Grafik::print);
    connect(save, &QPushButton::clicked, this, [this] {
        // A set chooser replaces the file dialog. saveAs decides the format from the file's
        // suffix, not from the chosen filter.
        const QString file =
            chooseFile_ ? chooseFile_()
                        : QFileDialog::getSaveFileName(this, QStringLiteral("Grafik speichern"), QString(),
                                                       QStringLiteral("Bild (*.png *.bmp *.jpg);;"
                                                                      "Vektorgrafik (*.svg);;PDF (*.pdf)"));
        if (!file.isEmpty())
            saveAs(file);
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        else
            this->close();
    });

    setTabOrder(pages_, accountField_);
    setTabOrder(accountField_, accountList_);
    setTabOrder(accountList_, total_);
    setTabOrder(total_, monthly_);
    setTabOrder(monthly_, yearFigures_);
    setTabOrder(yearFigures_, course_);
    setTabOrder(course_, typeList_);
    setTabOrder(typeList_, larger);
    setTabOrder(larger, smaller);
    setTabOrder(smaller, printButton);
    setTabOrder(printButton, save);
    setTabOrder(save, close);
}

QChart* TFM_Grafik::chart() const
{
    return view_->chart();
}

void TFM_Grafik::accountTyped()
{
    // The previous account is dropped first, so any failure below leaves the chart without an
    // account.
    account_.reset();
    const QString text = accountField_->text().trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Empty, non-numeric or non-positive text counts as no account. For example, "" shows the
    // prompt, while "abc" or "-5" shows unknown account.
    if (text.isEmpty() || !ok || number <= 0) {
        accountName_->setText(text.isEmpty() ? kChooseAccount : kUnknownAccount);
        redraw();
        return;
    }
    QString error;
    account_ = readAccountMonthsOfYear(state_.Jahrverzeichnis, number, state_.SammelkontoForderungen, state_.SammelkontoVerbindlichkeiten,
                                 &error);
    // On a read failure the error is shown and the label keeps its previous text.
    if (!account_) {
        ui_.error(error);
    } else if (!account_->found) {
        accountName_->setText(kUnknownAccount);
        // An account that is not found is treated like none, so redraw shows the empty chart.
        account_.reset();
    } else {
        accountName_->setText(QStringLiteral("%1 %2").arg(account_->number).arg(account_->name));
    }
    redraw();
}

bool TFM_Grafik::loadProfitAndLoss()
{
    // Loaded at most once per window; later calls reuse the figures without rereading. After a
    // failure nothing is cached, so each later redraw on that tab tries again and shows the error
    // again.
    if (profitAndLoss_)
        return true;
    QString error;
    const auto settings = readPostingSettings(state_, &error);
    if (!settings) {
        ui_.error(error);
        return false;
    }
    ErrorList findings;
    profitAndLoss_ = readProfitAndLossOfYear(state_.Jahrverzeichnis, settings->fiscalYear, state_.SammelkontoForderungen,
                                       state_.SammelkontoVerbindlichkeiten, findings, &error);
    if (!profitAndLoss_) {
        ui_.error(error);
        return false;
    }
    // Findings do not stop the chart. They open a hints window that deletes itself on close.
    if (!findings.isEmpty()) {
        auto* hints = new TFehler(parentWidget() ? parentWidget() : this);
        hints->setAttribute(Qt::WA_DeleteOnClose);
        hints->showLines(findings);
    }
    return true;
}

void TFM_Grafik::redraw()
{
    // Reset first, so series() reports nothing whenever no data could be built.
    series_.reset();
    if (pages_->currentIndex() == 0) {
        if (account_)
            series_ = accountSeries(*account_, total_->isChecked());
    } else if (loadProfitAndLoss()) {
        if (yearFigures_->isChecked()) {
            series_ = yearFiguresSeries(profitAndLoss_->year);
        } else {
            // Start Einnahmen charts revenue, Ausgaben charts expense, and every other start
            // charts the profit.
            const MonthlyFigure figure = start_ == Start::Einnahmen  ? MonthlyFigure::Revenue
                                         : start_ == Start::Ausgaben ? MonthlyFigure::Expense
                                                                     : MonthlyFigure::Profit;
            series_ = monthlySeries(*profitAndLoss_, figure);
        }
    }
    if (series_) {
        draw(*series_);
    } else {
        // Without a series an empty chart is shown, titled with the prompt only on the Salden tab.
        auto* empty = new QChart;
        empty->setTitle(pages_->currentIndex() == 0 ? kChooseAccount : QString());
        QChart* old = view_->chart();
        view_->setChart(empty);
        // setChart releases ownership of the previous chart, so it is deleted here once the view
        // no longer shows it.
        delete old;
    }
}

void TFM_Grafik::setType(Type type)
{
    type_ = type;
    if (typeList_->currentIndex() != int(type))
        typeList_->setCurrentIndex(int(type));
    else
        redraw();
}

void TFM_Grafik::draw(const ChartSeries& s)
{
    QChart* old = view_->chart();
    view_->setChart(buildChart(s, type_));
    delete old;
}

bool TFM_Grafik::saveAs(const QString& file)
{
    // Compared upper-cased, so "x.png" and "X.PNG" both save as PNG. JPEG is accepted as well as
    // JPG.
    const QString suffix = QFileInfo(file).suffix().toUpper();
    const QSize size = view_->size();
    bool done = false;
    if (suffix == QLatin1String("PNG") || suffix == QLatin1String("BMP") || suffix == QLatin1String("JPG")
        || suffix == QLatin1String("JPEG")) {
        // Bitmap formats store a grab of the view at its current on-screen size.
        done = view_->grab().save(file, suffix.toLatin1().constData());
    } else if (suffix == QLatin1String("SVG")) {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(size);
        // View box and size match, so one SVG unit is one pixel of the view.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("grafische Auswertung"));
        QPainter painter;
        done = painter.begin(&svg);
        if (done) {
            view_->render(&painter);
            // The result of end() is kept, so a failure while finishing the file is also reported.
            done = painter.end();
        }
    } else if (suffix == QLatin1String("PDF")) {
        QPdfWriter pdf(file);
        // PDF pages are landscape. The view is drawn onto the first page.
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setTitle(QStringLiteral("grafische Auswertung"));
        QPainter painter;
        done = painter.begin(&pdf);
        if (done) {
            view_->render(&painter);
            done = painter.end();
        }
    } else {
        // Unknown suffixes warn and return without the save error message.
        ui_.warning(kUnsupported);
        return false;
    }
    if (!done)
        ui_.error(QStringLiteral("Die Grafik konnte nicht gespeichert werden: ") + file);
    return done;
}

void TFM_Grafik::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    // A cancelled dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    // render without a target rectangle fills the printable page and keeps the view's aspect
    // ratio.
    view_->render(&painter);
}

} // namespace kx::gui
