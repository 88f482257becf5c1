/*
 * Profit-and-loss window for several modes, built on the shared statement form. It adds a period
 * choice (whole year, month, quarter or free range) that is read against fiscal-year bounds loaded
 * at construction. evaluate() computes the statement for the chosen period, shows its lines and
 * result, and keeps data and period for printing. In the cash-basis form mode, a tab bar and a
 * scroll area of rendered form pages replace the text. They are refilled after each evaluation,
 * and printing then sends all form pages at once instead of the text statement.
 */
#include "tgv_form.h"

#include "books/companystate.h"
#include "books/fiscalyearbounds.h"
#include "common/userquestions.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportlocations.h"
#include "reportdata/reportvalues.h"
#include "reports/cashbasisresult.h"
#include "reports/statementprint.h"
#include "reports/statementrun.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace kx::gui {

namespace {
// The values follow the item order of periodChoice_, so the current index can be compared with
// them directly.
enum PeriodChoice { WholeYear, Month, Quarter, FreeRange };
}

TGV_Form::TGV_Form(const StatementWindowsContext& context, ProfitAndLossMode mode, QWidget* parent)
    : StatementForm(context, QStringLiteral("TGV_Form"), parent), mode_(mode)
{
    setWindowTitle(profitAndLossTitle(mode));
    print_->setText(QStringLiteral("Drucken"));
    const CompanyState& s = context.state;
    // Read once. When the bounds are invalid, the dates fall back to today and evaluate refuses to
    // run.
    year_ = readFiscalYearBounds(s.Programmverzeichnis, s.Mandantverzeichnis, s.AktMandant, s.AktJahr);

    auto* periodBox = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* form = new QFormLayout(periodBox);
    periodChoice_ = new QComboBox(periodBox);
    periodChoice_->setObjectName(QStringLiteral("CB_Zeitraum"));
    periodChoice_->addItems({QStringLiteral("Gesamtjahr"), QStringLiteral("Monat"), QStringLiteral("Quartal"),
                             QStringLiteral("freier Zeitraum")});
    month_ = new QComboBox(periodBox);
    month_->setObjectName(QStringLiteral("CB_Monat"));
    const QLocale german(QLocale::German, QLocale::Germany);
    // Unlike the business analysis, this list always runs January to December. Each item carries
    // its month number as data.
    for (int m = 1; m <= 12; ++m)
        month_->addItem(german.standaloneMonthName(m), m);
    quarter_ = new QComboBox(periodBox);
    quarter_->setObjectName(QStringLiteral("CB_Quartal"));
    quarter_->addItems(quarterNames());
    from_ = new QDateEdit(year_.isValid() ? year_.first : QDate::currentDate(), periodBox);
    to_ = new QDateEdit(year_.isValid() ? year_.last : QDate::currentDate(), periodBox);
    from_->setObjectName(QStringLiteral("ED_Von"));
    to_->setObjectName(QStringLiteral("ED_Bis"));
    for (QDateEdit* d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    form->addRow(QStringLiteral("Auswertung:"), periodChoice_);
    form->addRow(QStringLiteral("Monat:"), month_);
    form->addRow(QStringLiteral("Quartal:"), quarter_);
    auto* range = new QHBoxLayout;
    range->addWidget(from_);
    range->addWidget(new QLabel(QStringLiteral("bis"), periodBox));
    range->addWidget(to_);
    form->addRow(QStringLiteral("von:"), range);
    // The period box goes first in the base form's options row.
    optionsRow_->insertWidget(0, periodBox);
    connect(periodChoice_, &QComboBox::currentIndexChanged, this, [this] { periodChoiceChanged(); });
    // Sets the enabled state for the initial whole-year choice.
    periodChoiceChanged();
    setTabOrder(periodChoice_, month_);
    setTabOrder(month_, quarter_);
    setTabOrder(quarter_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, depth3_);

    if (mode_ == ProfitAndLossMode::CashBasisForm) {
        // The form's pages take the place of the text.
        memo_->hide();
        pages_ = new QTabBar(this);
        pages_->setObjectName(QStringLiteral("TB_Seiten"));
        pageArea_ = new QScrollArea(this);
        pageArea_->setObjectName(QStringLiteral("SB_Seite"));
        pageArea_->setAlignment(Qt::AlignHCenter);
        page_ = new QLabel(pageArea_);
        page_->setObjectName(QStringLiteral("IM_Seite"));
        pageArea_->setWidget(page_);
        // Not resizable: showPage sizes the label to each image, and the area scrolls when the
        // image is larger.
        pageArea_->setWidgetResizable(false);
        main_->addWidget(pages_);
        main_->addWidget(pageArea_, 1);
        connect(pages_, &QTabBar::currentChanged, this, [this](int i) { showPage(i); });
    }
}

void TGV_Form::periodChoiceChanged()
{
    const int c = periodChoice_->currentIndex();
    month_->setEnabled(c == Month);
    quarter_->setEnabled(c == Quarter);
    from_->setEnabled(c == FreeRange);
    to_->setEnabled(c == FreeRange);
}

std::optional<EvaluationPeriod> TGV_Form::period() const
{
    const int fiscalYear = context_.state.AktJahr;
    switch (periodChoice_->currentIndex()) {
    case Month:
        return monthEvaluationPeriod(fiscalYear, year_, month_->currentData().toInt());
    case Quarter:
        return quarterEvaluationPeriod(fiscalYear, year_, quarter_->currentIndex());
    case FreeRange: {
        QString error;
        auto free = freeEvaluationPeriod(from_->date(), to_->date(), &error);
        if (!free)
            context_.ui.error(error);
        return free;
    }
    default:
        // Index 0 (whole year) and any unknown index give the fiscal-year period.
        return fiscalYearEvaluationPeriod(fiscalYear, year_);
    }
}

void TGV_Form::evaluate()
{
    if (!year_.isValid()) {
        context_.ui.error(QStringLiteral("Das Geschäftsjahr kann nicht gelesen werden."));
        return;
    }
    const auto chosen = period();
    if (!chosen)
        return;
    const CompanyState& s = context_.state;
    // A whole-year choice is passed as no range. Other periods narrow the computation to their
    // dates.
    const auto data = compute(chosen->wholeYear() ? std::nullopt : std::optional<DateRange>(chosen->range),
                              chosen->text);
    if (!data)
        return;
    const ProfitAndLoss pl = buildProfitAndLoss(
        *data, options(), mode_, statementTemplate(context_.values, s.Programmverzeichnis, kProfitAndLossTemplate));
    // Kept for print(), and replaced only once the computation has succeeded.
    data_ = *data;
    period_ = *chosen;
    showLines(pl.lines);
    total_->setText(QStringLiteral("Jahresüberschuß: ") + totalText(pl.result));
    if (mode_ == ProfitAndLossMode::CashBasisForm) {
        // Must be filled before showDeveloperList, which reads these values directly.
        context_.values.cashBasis = cashBasisLines(*data);
        showDeveloperList();
        renderForm();
    }
}

// With the developer's marker file in the program directory the window also
// lists every non-zero line of the form (line number, blank, value).
void TGV_Form::showDeveloperList()
{
    if (!QFile::exists(QDir(context_.state.Programmverzeichnis).filePath(QStringLiteral("zementwickler.mod"))))
        return;
    QStringList list;
    for (const auto& [line, amount] : cashBasisEntries(context_.values.cashBasis))
        list << QStringLiteral("%1 %2").arg(line).arg(context_.values.cashBasis.at(line));
    memo_->setPlainText(list.join(QLatin1Char('\n')));
    // Capped at 140 pixels so the form pages keep most of the height.
    memo_->setMaximumHeight(140);
    memo_->show();
}

void TGV_Form::renderForm()
{
    const CompanyState& s = context_.state;
    QString error;
    // The pages are the form's projects for the open year. If running or rendering fails, the
    // error is shown and the previous pages stay.
    const auto jobs = runCashBasisForm(reportContext(), cashBasisFormPages(s.AktJahr), &error);
    std::optional<QStringList> images;
    if (jobs)
        images = renderCashBasisImages(*jobs, s.Programmverzeichnis, &error);
    if (!images) {
        context_.ui.error(error);
        return;
    }
    images_ = *images;
    // The tab bar holds no widgets, so removing the tabs is enough.
    while (pages_->count() > 0)
        pages_->removeTab(0);
    {
        // Signals are blocked while tabs are added, so showPage is not called for each one. The
        // first addTab makes index 0 current silently, so setCurrentIndex(0) below changes
        // nothing, and showPage(0) has to be called explicitly.
        const QSignalBlocker quiet(pages_);
        for (int i = 0; i < images_.size(); ++i)
            pages_->addTab(QStringLiteral("%1. Seite").arg(i + 1));
    }
    pages_->setCurrentIndex(0);
    showPage(0);
}

void TGV_Form::showPage(int index)
{
    // page_ exists only in the cash-basis form mode; in other modes this does nothing.
    if (!page_)
        return;
    // An image that cannot be loaded leaves the page empty.
    const QPixmap image = index >= 0 && index < images_.size() ? QPixmap(images_.at(index)) : QPixmap();
    page_->setPixmap(image);
    // Sized by hand because the scroll area does not resize its widget.
    page_->resize(image.isNull() ? QSize(0, 0) : image.size());
}

void TGV_Form::print()
{
    if (mode_ == ProfitAndLossMode::CashBasisForm) {
        // Each page of the form is its own card project; one dialog asks
        // where all of them go.
        const QStringList pages = cashBasisFormPages(context_.state.AktJahr);
        // A printForm hook in the context takes the place of the shared dialog when it is set.
        if (context_.printForm)
            context_.printForm(this, printkind::CashBasisResult, pages);
        else
            showFormPrintDialog(context_.state, context_.ui, this, printkind::CashBasisResult, pages);
        return;
    }
    // The text statement prints as the cash-basis kind in cash-basis modes, and as profit and loss
    // otherwise.
    printStatement(isCashBasis(mode_) ? StatementReportKind::CashBasis : StatementReportKind::ProfitAndLoss);
}

} // namespace kx::gui
