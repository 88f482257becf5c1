/*
 * Builds the balance-list window: account range, period and option widgets above a six-column
 * grid, with start, print and close buttons. "Auswertung starten" checks the period, computes the
 * period balances in the database under a cancellable waiting window, then sets computed_ and
 * reloads the grid. Changes to the range, order or filters only re-read the list from those stored
 * balances through reloadList, and a new period needs a new evaluation. rows_ feeds both the grid
 * and the selected row's print values, and printing is skipped while it is empty. The sort order
 * and the "nur Saldo" flag are saved on close and restored on construction.
 */
#include "tsaldenliste.h"

#include "posting/accountfield.h"
#include "report/reportfiles.h"
#include "report/tdruckerausgabe.h"
#include "common/errorwindow.h"
#include "common/waitingwindow.h"

#include "accounts/accountgroups.h"
#include "books/companystate.h"
#include "common/errorlist.h"
#include "common/userquestions.h"
#include "posting/balances.h"
#include "reportdata/reportnames.h"
#include "common/windowplacing.h"
#include "store/settingsstore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kx::gui {

namespace {

// One settings section holds the placement and also the SORT1 and NURSALDO values written in
// closeEvent.
const QString kPlacementSection = QStringLiteral("WINPOS\\SALDENLISTE");
const PlacementDefaults kPlacementDefaults{1000, 640, 760, 480, QString()};

// Number columns pass right = true. The table takes ownership of the item once setItem is called.
QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* c = new QTableWidgetItem(text);
    if (right)
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

} // namespace

// A failed settings read leaves settings_ empty, which makes evaluate return at once. The problem
// text is kept and shown only at the end, once the window is built.
TSaldenliste::TSaldenliste(const PostingWindowsContext& ctx, int group, QWidget* parent)
    : ConnectedWindow<QWidget>(ctx.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("TSaldenliste"));
    setWindowTitle(kBalanceListCaption);
    QString problem;
    settings_ = readPostingSettings(ctx.state, &problem);
    if (settings_)
        year_ = settings_->fiscalYear;

    // Accounts.
    auto* accounts = new QGroupBox(QStringLiteral("Kontenauswahl:"), this);
    accounts->setObjectName(QStringLiteral("GB_Kontenauswahl"));
    preselection_ = new QComboBox(accounts);
    preselection_->setObjectName(QStringLiteral("CB_Kontenauswahl"));
    // The combo's indexes follow the preset list, and applyPreselection looks presets up by the
    // same index, so both must come from the same list order.
    for (const AccountRangePreset& preset : balanceListPresets())
        preselection_->addItem(preset.caption);
    from_ = new QLineEdit(accounts);
    from_->setObjectName(QStringLiteral("ED_VonKonto"));
    to_ = new QLineEdit(accounts);
    to_->setObjectName(QStringLiteral("ED_BisKonto"));
    // Wide enough for the seven digits of the highest account.
    for (QLineEdit* e : {from_, to_}) {
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
        e->setMaximumWidth(110);
    }
    QToolButton* searchFrom = accountSearchButton(ctx_, from_, "SP_KontoVon", accounts);
    searchFrom->setToolTip(QStringLiteral("Konto von suchen"));
    QToolButton* searchTo = accountSearchButton(ctx_, to_, "SP_KontoBis", accounts);
    searchTo->setToolTip(QStringLiteral("Konto bis suchen"));
    auto* ag = new QGridLayout(accounts);
    ag->addWidget(preselection_, 0, 0, 1, 3);
    ag->addWidget(new QLabel(QStringLiteral("von Konto"), accounts), 1, 0);
    ag->addWidget(from_, 1, 1);
    ag->addWidget(searchFrom, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("bis Konto"), accounts), 2, 0);
    ag->addWidget(to_, 2, 1);
    ag->addWidget(searchTo, 2, 2);

    // Period.
    auto* periodBox = new QGroupBox(QStringLiteral("Auswertungszeitraum:"), this);
    periodBox->setObjectName(QStringLiteral("GB_Zeitraum"));
    month_ = new QRadioButton(QStringLiteral("&Monat"), periodBox);
    month_->setObjectName(QStringLiteral("RB_Monat"));
    quarter_ = new QRadioButton(QStringLiteral("&Quartal"), periodBox);
    quarter_->setObjectName(QStringLiteral("RB_Quartal"));
    wholeYear_ = new QRadioButton(QStringLiteral("&Buchungsjahr"), periodBox);
    wholeYear_->setObjectName(QStringLiteral("RB_Buchungsjahr"));
    freeRange_ = new QRadioButton(QStringLiteral("freier &Zeitraum"), periodBox);
    freeRange_->setObjectName(QStringLiteral("RB_Zeitraum"));
    monthChoice_ = new QComboBox(periodBox);
    monthChoice_->setObjectName(QStringLiteral("CB_Monat"));
    // The months in the fiscal year's order, each with its calendar month.
    const int startMonth = year_.first.isValid() ? year_.first.month() : 1;
    for (int i = 0; i < 12; ++i) {
        const int m = (startMonth - 1 + i) % 12 + 1;
        monthChoice_->addItem(monthNames().value(m - 1), m);
    }
    quarterChoice_ = new QComboBox(periodBox);
    quarterChoice_->setObjectName(QStringLiteral("CB_Quartal"));
    // period() passes the quarter's combo index straight to quarterEvaluationPeriod, so the names
    // must stay in quarter order.
    quarterChoice_->addItems(quarterNames());
    freeFrom_ = new QDateEdit(periodBox);
    freeFrom_->setObjectName(QStringLiteral("DE_Von"));
    freeTo_ = new QDateEdit(periodBox);
    freeTo_->setObjectName(QStringLiteral("DE_Bis"));
    for (QDateEdit* d : {freeFrom_, freeTo_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The size hint leaves no room for the popup button beside the whole date.
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 36);
    }
    freeFrom_->setDate(year_.first);
    freeTo_->setDate(year_.last);
    auto* pg = new QGridLayout(periodBox);
    // The dates stand one below the other, so that the window fits beside
    // the account manager on a 1280 pixel screen.
    pg->addWidget(month_, 0, 0);
    pg->addWidget(monthChoice_, 0, 1, 1, 2);
    pg->addWidget(quarter_, 1, 0);
    pg->addWidget(quarterChoice_, 1, 1, 1, 2);
    pg->addWidget(wholeYear_, 2, 0);
    pg->addWidget(freeRange_, 3, 0);
    // The labels share rows 2 and 3 with the "Buchungsjahr" and "freier Zeitraum" buttons.
    pg->addWidget(new QLabel(QStringLiteral("von:"), periodBox), 2, 1, Qt::AlignRight);
    pg->addWidget(freeFrom_, 2, 2);
    pg->addWidget(new QLabel(QStringLiteral("bis:"), periodBox), 3, 1, Qt::AlignRight);
    pg->addWidget(freeTo_, 3, 2);

    // Order, filters, currency.
    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    options->setObjectName(QStringLiteral("GB_Optionen"));
    order_ = new QComboBox(options);
    order_->setObjectName(QStringLiteral("CB_Sortierung"));
    order_->addItems(orderNames());
    onlyBalance_ = new QCheckBox(QStringLiteral("nur Konten mit Saldo anzeigen"), options);
    onlyBalance_->setObjectName(QStringLiteral("CHB_NurSaldo"));
    // When both boxes are checked, request() lets this one win.
    withCarry_ = new QCheckBox(QStringLiteral("nur Konten mit EB oder Saldo"), options);
    withCarry_->setObjectName(QStringLiteral("CHB_EBoderSaldo"));
    // The caption names the other currency, or "Euro" when the settings could not be read.
    euro_ = new QCheckBox(
        evaluationText(settings_ ? currencyShort(settings_->otherCurrency) : QStringLiteral("Euro")), options);
    euro_->setObjectName(QStringLiteral("CHB_Euro"));
    auto* og = new QVBoxLayout(options);
    og->addWidget(new QLabel(QStringLiteral("Sortierreihenfolge:"), options));
    og->addWidget(order_);
    og->addSpacing(6);
    og->addWidget(onlyBalance_);
    og->addWidget(withCarry_);
    og->addSpacing(6);
    og->addWidget(euro_);
    og->addStretch(1);

    // The six columns match the cells reloadList writes: number, name, then four amounts.
    grid_ = new QTableWidget(0, 6, this);
    grid_->setObjectName(QStringLiteral("DBGrid_Salden"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Kontonummer"), QStringLiteral("Kontobezeichnung"),
                                      QStringLiteral("Saldenvortrag"), QStringLiteral("Soll"), QStringLiteral("Haben"),
                                      QStringLiteral("Saldo")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setColumnWidth(0, 100);
    for (int c = 2; c < 6; ++c)
        grid_->setColumnWidth(c, 120);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* start = new QPushButton(QStringLiteral("&Auswertung starten"), this);
    start->setObjectName(QStringLiteral("BB_Auswertung"));
    start->setDefault(true);
    print_ = new QPushButton(QStringLiteral("Drucken"), this);
    print_->setObjectName(QStringLiteral("BB_Drucken"));
    // The grid exports come with the export functions; until then the button stays off.
    auto* excel = new QPushButton(QStringLiteral("Excel-Export"), this);
    excel->setObjectName(QStringLiteral("BB_Excel"));
    excel->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("BB_Schliessen"));
    // Only start stays a default button, so Enter in a field starts the evaluation rather than
    // printing or closing.
    for (QPushButton* b : {print_, excel, close})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(accounts);
    top->addWidget(periodBox);
    top->addWidget(options);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(print_);
    buttons->addWidget(excel);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(grid_, 1);
    v->addLayout(buttons);

    setTabOrder(preselection_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, month_);
    setTabOrder(month_, monthChoice_);
    setTabOrder(monthChoice_, quarter_);
    setTabOrder(quarter_, quarterChoice_);
    setTabOrder(quarterChoice_, wholeYear_);
    setTabOrder(wholeYear_, freeRange_);
    setTabOrder(freeRange_, freeFrom_);
    setTabOrder(freeFrom_, freeTo_);
    setTabOrder(freeTo_, order_);
    setTabOrder(order_, onlyBalance_);
    setTabOrder(onlyBalance_, withCarry_);
    setTabOrder(withCarry_, euro_);
    setTabOrder(euro_, start);
    setTabOrder(start, grid_);
    setTabOrder(grid_, print_);
    setTabOrder(print_, close);

    // An unknown group index falls back to all accounts. findText gives -1 when the preset caption
    // is not in the combo, and std::max turns that into the first entry.
    const auto groupOfList = accountGroupFromIndex(group).value_or(AccountGroup::All);
    preselection_->setCurrentIndex(std::max(0, preselection_->findText(balanceListPreset(groupOfList).caption)));
    // Called directly because the combo's signal is not connected yet.
    applyPreselection();
    wholeYear_->setChecked(true);
    updatePeriodWidgets();
    order_->setCurrentIndex(0);

    // Picking a preset overwrites any typed range before the list is re-read.
    connect(preselection_, &QComboBox::currentIndexChanged, this, [this] {
        applyPreselection();
        reloadList();
    });
    for (QLineEdit* e : {from_, to_})
        connect(e, &QLineEdit::editingFinished, this, &TSaldenliste::reloadList);
    // A period change only enables the matching choice widgets; the grid keeps the last evaluation
    // until "Auswertung starten" is pressed again.
    for (QRadioButton* r : {month_, quarter_, wholeYear_, freeRange_})
        connect(r, &QRadioButton::toggled, this, &TSaldenliste::updatePeriodWidgets);
    connect(order_, &QComboBox::currentIndexChanged, this, &TSaldenliste::reloadList);
    for (QCheckBox* c : {onlyBalance_, withCarry_})
        connect(c, &QCheckBox::toggled, this, &TSaldenliste::reloadList);
    // The account the list stands on gives the program-wide "KONTO." values
    // that text templates and later prints look up.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The bounds check covers the -1 row sent when the grid is emptied.
        if (row >= 0 && row < rows_.size())
            setAccountPrintValues(sessionReportValues().accountValues, accountPrintValues(rows_[row]));
    });
    connect(start, &QPushButton::clicked, this, &TSaldenliste::evaluate);
    connect(print_, &QPushButton::clicked, this, &TSaldenliste::print);
    // Closes the frame, so inside the document area the whole sub-window goes.
    connect(close, &QPushButton::clicked, this, [this] { frame()->close(); });
    // Runs after the connections, so restoring the sort index fires reloadList, which leaves the
    // grid empty because computed_ is still false.
    restorePlacement();
    if (!settings_)
        ctx_.ui.error(problem);
}

QWidget* TSaldenliste::frame()
{
    // Inside the document area the sub-window frame carries the placement.
    return parentWidget() ? parentWidget() : this;
}

// Returns an empty string when the settings are missing or no currency has this counter.
QString TSaldenliste::currencyShort(int zaehler) const
{
    const Currency* c = settings_ ? settings_->currencies.find(zaehler) : nullptr;
    return c ? c->kurzbezeichnung : QString();
}

void TSaldenliste::applyPreselection()
{
    // QList::value returns a default-constructed preset for an index outside the list.
    const AccountRange r = balanceListPresets().value(preselection_->currentIndex()).range;
    from_->setText(QString::number(r.from));
    to_->setText(QString::number(r.to));
}

void TSaldenliste::updatePeriodWidgets()
{
    // Disabled widgets keep their values; only the checked button decides what period() reads.
    monthChoice_->setEnabled(month_->isChecked());
    quarterChoice_->setEnabled(quarter_->isChecked());
    freeFrom_->setEnabled(freeRange_->isChecked());
    freeTo_->setEnabled(freeRange_->isChecked());
}

BalanceListRequest TSaldenliste::request() const
{
    BalanceListRequest r;
    // The range texts are passed on unparsed; readBalanceList interprets them.
    r.fromText = from_->text();
    r.toText = to_->text();
    r.filter = withCarry_->isChecked()     ? BalanceListFilter::WithBalanceOrCarry
               : onlyBalance_->isChecked() ? BalanceListFilter::WithBalance
                                           : BalanceListFilter::None;
    // The combo index is cast to the enum, so orderNames() must list the orders in enum order.
    r.order = BalanceListOrder(order_->currentIndex());
    return r;
}

std::optional<EvaluationPeriod> TSaldenliste::period() const
{
    // Each branch gets both the fiscal year number and its date range year_.
    const int fiscalYear = ctx_.state.AktJahr;
    if (month_->isChecked())
        return monthEvaluationPeriod(fiscalYear, year_, monthChoice_->currentData().toInt());
    if (quarter_->isChecked())
        return quarterEvaluationPeriod(fiscalYear, year_, quarterChoice_->currentIndex());
    if (freeRange_->isChecked()) {
        QString problem;
        auto p = freeEvaluationPeriod(freeFrom_->date(), freeTo_->date(), &problem);
        // The warning is shown here, so callers only need to stop on an empty result.
        if (!p)
            ctx_.ui.warning(problem);
        return p;
    }
    // Whole year is the fallback when no other button is checked.
    return fiscalYearEvaluationPeriod(fiscalYear, year_);
}

void TSaldenliste::evaluate()
{
    // Without settings there are no currencies to convert with, so nothing is computed.
    if (!settings_)
        return;
    const auto p = period();
    if (!p)
        return;
    ReportValues& values = sessionReportValues();
    // The period and evaluation texts go into the session values before computing, so later prints
    // use this period's labels.
    values.period = p->text;
    const bool converted = euro_->isChecked();
    values.evaluation = evaluationText(currencyShort(converted ? settings_->otherCurrency : settings_->bookCurrency));
    // The conversion is passed only when the euro box is checked; otherwise a null pointer keeps
    // book-currency amounts.
    const PeriodConversion convert{settings_->currencies, settings_->euroCurrency, settings_->bookCurrency,
                                   settings_->otherCurrency};
    ErrorList errors;
    bool done = false;
    {
        TWarten waiting(this);
        waiting.setCancellable(true);
        done = computeBalanceListBalances(database(), *p, ctx_.state.SammelkontoForderungen,
                                          ctx_.state.SammelkontoVerbindlichkeiten, converted ? &convert : nullptr,
                                          errors, waiting);
        waiting.finish();
    }
    // Findings are shown even when the computation did not finish.
    if (hasPeriodFindings(errors)) {
        TFehler window(this);
        window.execLines(errors);
    }
    // When done is false and the database reports no failure, the method returns without a
    // message. computed_ is set only on success, and an earlier success keeps it true.
    if (!done) {
        if (database().failed())
            ctx_.ui.error(database().lastError());
        return;
    }
    computed_ = true;
    reloadList();
}

void TSaldenliste::reloadList()
{
    // Before the first computation the period fields hold another
    // evaluation's figures: the grid stays empty until then.
    if (!computed_) {
        rows_.clear();
        grid_->setRowCount(0);
        return;
    }
    QString error;
    // On a read failure rows_ becomes empty, the grid is cleared, and the error is shown only
    // after the grid is rebuilt.
    const auto rows = readBalanceList(database(), request(), &error);
    rows_ = rows.value_or(QList<BalanceListRow>());
    // Emptying first drops every old item before the new row count is set.
    grid_->setRowCount(0);
    grid_->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const BalanceListRow& r = rows_[i];
        grid_->setItem(i, 0, cell(QString::number(r.kontonummer), true));
        grid_->setItem(i, 1, cell(r.kontobezeichnung));
        // Same order as the header columns: carry-forward, debit, credit, balance.
        const Amount amounts[] = {r.vSaldo, r.soll, r.haben, r.saldo};
        for (int c = 0; c < 4; ++c)
            grid_->setItem(i, c + 2, cell(reportGroupedText(amounts[c]), true));
    }
    // Selecting row 0 fires currentCellChanged, which puts that account's print values in place.
    if (!rows_.isEmpty())
        grid_->setCurrentCell(0, 0);
    if (!rows)
        ctx_.ui.error(error);
}

void TSaldenliste::print()
{
    // An empty list prints nothing.
    if (rows_.isEmpty())
        return;
    // The job is built from the current field values, not from the request the grid was read with;
    // rows_ only serves as the emptiness check.
    const BalanceListRequest r = request();
    const CompanyState& state = ctx_.state;
    // Copied into the lambda together with the request.
    const CollectiveAccounts collectives = state.collectiveAccounts();
    showPrintDialog(state, ctx_.ui, this, kBalanceListPrintKind, kBalanceListReportFile,
                    [&state, r, collectives](QString* error) {
                        return balanceListPrintJob(reportContextOf(state), r, collectives, error);
                    });
}

void TSaldenliste::restorePlacement()
{
    const WindowPlacement p = readWindowPlacement(ctx_.settings, kPlacementSection, kPlacementDefaults);
    bool ok = false;
    // A stored sort index is used only when it is numeric and within the combo's range; otherwise
    // index 0 stays.
    const int sort = ctx_.settings.readString(kPlacementSection, QStringLiteral("SORT1")).toInt(&ok);
    if (ok && sort >= 0 && sort < order_->count())
        order_->setCurrentIndex(sort);
    // Only the sort index and this flag are restored; withCarry_, euro_ and the period always
    // start from the constructor's defaults.
    onlyBalance_->setChecked(ctx_.settings.readFlag(kPlacementSection, QStringLiteral("NURSALDO"), 0) != 0);
    placeWindow(this, p);
}

void TSaldenliste::closeEvent(QCloseEvent* e)
{
    // Saves the placement, sort index and flag on every close before the base handling.
    writeWindowPlacement(ctx_.settings, kPlacementSection, currentPlacement(this));
    ctx_.settings.writeString(kPlacementSection, QStringLiteral("SORT1"), QString::number(order_->currentIndex()));
    ctx_.settings.writeFlag(kPlacementSection, QStringLiteral("NURSALDO"), onlyBalance_->isChecked());
    QWidget::closeEvent(e);
}

} // namespace kx::gui
