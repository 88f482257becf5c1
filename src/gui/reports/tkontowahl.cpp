/*
 * Builds the dialog that asks which account statements to print: an account selection with an
 * optional from/to range, the posting scope, the period, the sort order and three options. The ids
 * of the radio-button groups are cast straight to StatementSelection, StatementScope and
 * StatementOrder, so the order in which buttons are added fixes their meaning. request reads the
 * widgets into a StatementRequest, prepare turns it into the year's statements behind a waiting
 * window, and print or setUpPrinter hand the result to a TDruckerausgabe. showEvent restores the
 * order and options from the settings, and done writes them back.
 */
#include "tkontowahl.h"

#include "accounts/tkonten_suche.h"
#include "books/companystate.h"
#include "books/fiscalyearbounds.h"
#include "common/errorlist.h"
#include "common/userquestions.h"
#include "report/reportfiles.h"
#include "report/tdruckerausgabe.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportlocations.h"
#include "common/errorwindow.h"
#include "common/waitingwindow.h"
#include "reports/yearruns.h"
#include "store/settingsstore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Settings section under which showEvent reads, and done writes, the keys SORT, SEITE_KUNDE,
// NULL_KONTEN and MWST_AUS.
const QString kSection = QStringLiteral("WINPOS\\KAUSZUG");

// Ids of the period radio buttons in period_. request switches on them and treats anything that is
// not Month, Quarter or FreeRange as the fiscal year.
enum PeriodChoice { Month = 0, Quarter = 1, FiscalYear = 2, FreeRange = 3 };

// The id given here is what checkedId returns later. The caller's id must therefore equal the enum
// value the button stands for.
QRadioButton* radio(const QString& name, const QString& caption, QButtonGroup* group, int id, QWidget* parent)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    group->addButton(r, id);
    return r;
}

} // namespace

TKontowahl::TKontowahl(const CompanyState& state, UserQuestions& ui, SettingsStore& settings,
                       const AccountWindowsContext& accounts, int selection, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui), settings_(settings), accounts_(accounts)
{
    setObjectName(QStringLiteral("TKontowahl"));
    setWindowTitle(QStringLiteral("Kontenauszüge ausgeben"));
    // An invalid result makes the month list start at January and makes request refuse every
    // print.
    fiscalYear_ = readFiscalYearBounds(state.Programmverzeichnis, state.Mandantverzeichnis, state.AktMandant,
                                       state.AktJahr);

    // Konten: the selection and its range.
    auto* accountsBox = new QGroupBox(QStringLiteral("Konten:"), this);
    accountsBox->setObjectName(QStringLiteral("GB_Konten"));
    selection_ = new QButtonGroup(this);
    auto* accountsGrid = new QGridLayout(accountsBox);
    // The two lists are parallel. Index i becomes button id i, which selectionChanged casts to
    // StatementSelection. The five radio rows take grid rows 0 to 4, so the range widgets start at
    // row 5.
    const QStringList names = {QStringLiteral("RB_AlleKonten"), QStringLiteral("RB_Sachkonten"),
                               QStringLiteral("RB_Debitoren"), QStringLiteral("RB_Kreditoren"),
                               QStringLiteral("RB_EigeneAuswahl")};
    const QStringList captions = {QStringLiteral("alle Konten"), QStringLiteral("Sachkonten"), QStringLiteral("Debitoren"),
                                  QStringLiteral("Kreditoren"), QStringLiteral("eigene Auswahl")};
    for (int i = 0; i < names.size(); ++i)
        accountsGrid->addWidget(radio(names[i], captions[i], selection_, i, accountsBox), i, 0, 1, 3);
    from_ = new QLineEdit(accountsBox);
    from_->setObjectName(QStringLiteral("ED_Von"));
    to_ = new QLineEdit(accountsBox);
    to_->setObjectName(QStringLiteral("ED_Bis"));
    fromSearch_ = new QPushButton(QStringLiteral("von"), accountsBox);
    fromSearch_->setObjectName(QStringLiteral("SP_Von"));
    fromSearch_->setToolTip(QStringLiteral("Konto aus der Kontenliste wählen"));
    toSearch_ = new QPushButton(QStringLiteral("bis"), accountsBox);
    toSearch_->setObjectName(QStringLiteral("SP_Bis"));
    toSearch_->setToolTip(QStringLiteral("Konto aus der Kontenliste wählen"));
    accountsGrid->addWidget(fromSearch_, 5, 0);
    accountsGrid->addWidget(from_, 5, 1, 1, 2);
    accountsGrid->addWidget(toSearch_, 6, 0);
    accountsGrid->addWidget(to_, 6, 1, 1, 2);

    // Buchungsbereich:
    auto* scopeBox = new QGroupBox(QStringLiteral("Buchungsbereich:"), this);
    scopeBox->setObjectName(QStringLiteral("GB_Buchungsbereich"));
    scope_ = new QButtonGroup(this);
    auto* scopeLayout = new QVBoxLayout(scopeBox);
    // Ids 0 to 2 are cast to StatementScope in request. "alle Buchungen" is preselected.
    scopeLayout->addWidget(radio(QStringLiteral("RB_AlleBuchungen"), QStringLiteral("alle Buchungen"), scope_, 0, scopeBox));
    scopeLayout->addWidget(radio(QStringLiteral("RB_Stapel"), QStringLiteral("nur Stapelbuchungen"), scope_, 1, scopeBox));
    scopeLayout->addWidget(radio(QStringLiteral("RB_Dialog"), QStringLiteral("nur Dialogbuchungen"), scope_, 2, scopeBox));
    scope_->button(0)->setChecked(true);

    // &Zeitraum der Buchungen
    auto* periodBox = new QGroupBox(QStringLiteral("&Zeitraum der Buchungen"), this);
    periodBox->setObjectName(QStringLiteral("GB_Zeitraum"));
    period_ = new QButtonGroup(this);
    auto* periodGrid = new QGridLayout(periodBox);
    month_ = new QComboBox(periodBox);
    month_->setObjectName(QStringLiteral("CB_Monat"));
    // The months in the order of the fiscal year.
    const int firstMonth = fiscalYear_.isValid() ? fiscalYear_.first.month() : 1;
    for (int i = 0; i < 12; ++i) {
        // Wraps the fiscal year's first month round the calendar. With a fiscal year starting in
        // April (firstMonth 4), i=0 gives 4, i=8 gives 12 and i=9 gives (3+9)%12+1 = 1. The item
        // data holds this calendar month, and request passes that value on, not the list index.
        const int m = (firstMonth - 1 + i) % 12 + 1;
        month_->addItem(monthNames().at(m - 1), m);
    }
    quarter_ = new QComboBox(periodBox);
    quarter_->setObjectName(QStringLiteral("CB_Quartal"));
    // The quarter is passed on as its list index (0 to 3), not as a number of its own.
    quarter_->addItems(quarterNames());
    periodFrom_ = new QDateEdit(periodBox);
    periodFrom_->setObjectName(QStringLiteral("ED_ZeitraumVon"));
    periodTo_ = new QDateEdit(periodBox);
    periodTo_->setObjectName(QStringLiteral("ED_ZeitraumBis"));
    for (QDateEdit* d : {periodFrom_, periodTo_}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    // The free range starts out as the whole fiscal year.
    periodFrom_->setDate(fiscalYear_.first);
    periodTo_->setDate(fiscalYear_.last);
    periodGrid->addWidget(radio(QStringLiteral("RB_Monat"), QStringLiteral("&Monat"), period_, Month, periodBox), 0, 0);
    periodGrid->addWidget(month_, 0, 1, 1, 3);
    periodGrid->addWidget(radio(QStringLiteral("RB_Quartal"), QStringLiteral("&Quartal"), period_, Quarter, periodBox), 1, 0);
    periodGrid->addWidget(quarter_, 1, 1, 1, 3);
    periodGrid->addWidget(radio(QStringLiteral("RB_Buchungsjahr"), QStringLiteral("&Buchungsjahr"), period_, FiscalYear,
                                periodBox),
                          2, 0, 1, 4);
    periodGrid->addWidget(radio(QStringLiteral("RB_FreierZeitraum"), QStringLiteral("freier &Zeitraum"), period_,
                                FreeRange, periodBox),
                          3, 0, 1, 4);
    auto* fromLabel = new QLabel(QStringLiteral("von :"), periodBox);
    fromLabel->setBuddy(periodFrom_);
    auto* toLabel = new QLabel(QStringLiteral("bis :"), periodBox);
    toLabel->setBuddy(periodTo_);
    periodGrid->addWidget(fromLabel, 4, 0, Qt::AlignRight);
    periodGrid->addWidget(periodFrom_, 4, 1);
    periodGrid->addWidget(toLabel, 4, 2, Qt::AlignRight);
    periodGrid->addWidget(periodTo_, 4, 3);

    // Sortierreihenfolge:
    auto* orderBox = new QGroupBox(QStringLiteral("Sortierreihenfolge:"), this);
    orderBox->setObjectName(QStringLiteral("GB_Sortierung"));
    order_ = new QButtonGroup(this);
    auto* orderLayout = new QVBoxLayout(orderBox);
    const QStringList orderNames = {QStringLiteral("RB_Belegnummer"), QStringLiteral("RB_Datum"),
                                    QStringLiteral("RB_Habenkonto"), QStringLiteral("RB_Sollkonto"),
                                    QStringLiteral("RB_Buchungstext")};
    const QStringList orderCaptions = {QStringLiteral("nach Belegnummer"), QStringLiteral("nach Datum"),
                                       QStringLiteral("nach Habenkonto"), QStringLiteral("nach Sollkonto"),
                                       QStringLiteral("nach Buchungstext")};
    // Ids are cast to StatementOrder. The Date preselection below only holds until showEvent
    // applies the stored order.
    for (int i = 0; i < orderNames.size(); ++i)
        orderLayout->addWidget(radio(orderNames[i], orderCaptions[i], order_, i, orderBox));
    order_->button(int(StatementOrder::Date))->setChecked(true);

    // Options.
    auto* optionsBox = new QGroupBox(QStringLiteral("Optionen:"), this);
    optionsBox->setObjectName(QStringLiteral("GB_Optionen"));
    auto* optionsLayout = new QVBoxLayout(optionsBox);
    newPage_ = new QCheckBox(QStringLiteral("pro Konto eine neue Seite"), optionsBox);
    newPage_->setObjectName(QStringLiteral("CB_NeueSeite"));
    zeroAccounts_ = new QCheckBox(QStringLiteral("auch Null-Konten ausgeben"), optionsBox);
    zeroAccounts_->setObjectName(QStringLiteral("CB_NullKonten"));
    vatSeparate_ = new QCheckBox(QStringLiteral("MwSt Werte separat ausgeben"), optionsBox);
    vatSeparate_->setObjectName(QStringLiteral("CB_MwStSeparat"));
    for (QCheckBox* c : {newPage_, zeroAccounts_, vatSeparate_})
        optionsLayout->addWidget(c);

    // Buttons.
    auto* preview = new QPushButton(QStringLiteral("Vorschau"), this);
    preview->setObjectName(QStringLiteral("BB_Vorschau"));
    auto* printButton = new QPushButton(QStringLiteral("&Drucken"), this);
    printButton->setObjectName(QStringLiteral("BB_Drucken"));
    printButton->setDefault(true);
    auto* setup = new QPushButton(QStringLiteral("Drucker einrichten"), this);
    setup->setObjectName(QStringLiteral("BB_Einrichten"));
    auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
    cancel->setObjectName(QStringLiteral("BB_Abbruch"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {preview, printButton, setup, cancel})
        buttons->addWidget(b);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(accountsBox);
    left->addWidget(scopeBox);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(periodBox);
    right->addWidget(orderBox);
    right->addWidget(optionsBox);
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // Tab order: accounts, range, scope, period, order, options, buttons.
    QList<QWidget*> chain;
    for (QAbstractButton* b : selection_->buttons())
        chain << b;
    chain << fromSearch_ << from_ << toSearch_ << to_;
    for (QAbstractButton* b : scope_->buttons())
        chain << b;
    chain << period_->button(Month) << month_ << period_->button(Quarter) << quarter_ << period_->button(FiscalYear)
          << period_->button(FreeRange) << periodFrom_ << periodTo_;
    for (QAbstractButton* b : order_->buttons())
        chain << b;
    chain << newPage_ << zeroAccounts_ << vatSeparate_ << preview << printButton << setup << cancel;
    // Chains each widget to the next one in the list, so the tab order follows the list built
    // above exactly.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // idClicked fires only on user clicks, not on setChecked. For that reason the constructor
    // calls selectionChanged and periodChanged itself after presetting the buttons.
    connect(selection_, &QButtonGroup::idClicked, this, &TKontowahl::selectionChanged);
    connect(period_, &QButtonGroup::idClicked, this, &TKontowahl::periodChanged);
    connect(fromSearch_, &QPushButton::clicked, this, [this] { pickAccount(from_); });
    connect(toSearch_, &QPushButton::clicked, this, [this] { pickAccount(to_); });
    connect(preview, &QPushButton::clicked, this, [this] { print(true); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(false); });
    connect(setup, &QPushButton::clicked, this, &TKontowahl::setUpPrinter);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Clamping to 0..3 keeps a caller's selection off "eigene Auswahl" (id 4) and off ids with no
    // button. For example, 7 becomes 3 (Kreditoren) and -1 becomes 0.
    selection_->button(std::clamp(selection, 0, 3))->setChecked(true);
    selectionChanged();
    period_->button(FiscalYear)->setChecked(true);
    periodChanged();
}

void TKontowahl::showEvent(QShowEvent* e)
{
    // The order and the options as last time; the period always starts as the fiscal year.
    const int order = settings_.readString(kSection, QStringLiteral("SORT"), QString::number(int(StatementOrder::Date)))
                          .toInt();
    // An id with no button returns null, so the preselected order stays.
    if (QAbstractButton* b = order_->button(order))
        b->setChecked(true);
    // Each option is on only when its stored flag is exactly 1.
    newPage_->setChecked(settings_.readFlag(kSection, QStringLiteral("SEITE_KUNDE"), 0) == 1);
    zeroAccounts_->setChecked(settings_.readFlag(kSection, QStringLiteral("NULL_KONTEN"), 0) == 1);
    vatSeparate_->setChecked(settings_.readFlag(kSection, QStringLiteral("MWST_AUS"), 0) == 1);
    period_->button(FiscalYear)->setChecked(true);
    periodChanged();
    QDialog::showEvent(e);
}

// Abbruch goes through reject, which ends in done. The order and options are therefore saved on
// cancel as well as on accept.
void TKontowahl::done(int r)
{
    settings_.writeString(kSection, QStringLiteral("SORT"), QString::number(order_->checkedId()));
    settings_.writeFlag(kSection, QStringLiteral("SEITE_KUNDE"), newPage_->isChecked());
    settings_.writeFlag(kSection, QStringLiteral("NULL_KONTEN"), zeroAccounts_->isChecked());
    settings_.writeFlag(kSection, QStringLiteral("MWST_AUS"), vatSeparate_->isChecked());
    // Flushes the writes so the next opening of the dialog reads them.
    settings_.sync();
    QDialog::done(r);
}

void TKontowahl::selectionChanged()
{
    // The checked id is cast to StatementSelection directly, so it relies on the button order set
    // in the constructor.
    const auto selection = StatementSelection(selection_->checkedId());
    const bool own = selection == StatementSelection::Own;
    // A predefined selection fills the fields from statementRangeOf and disables them. "eigene
    // Auswahl" clears and enables the fields and puts the cursor in the first one.
    if (!own) {
        const StatementRange range = statementRangeOf(selection);
        from_->setText(range.from);
        to_->setText(range.to);
    } else {
        from_->clear();
        to_->clear();
    }
    for (QWidget* w : {static_cast<QWidget*>(from_), static_cast<QWidget*>(to_), static_cast<QWidget*>(fromSearch_),
                       static_cast<QWidget*>(toSearch_)})
        w->setEnabled(own);
    if (own)
        from_->setFocus();
}

// Only the widgets of the chosen period stay editable. The fiscal year disables all four.
void TKontowahl::periodChanged()
{
    const int choice = period_->checkedId();
    month_->setEnabled(choice == Month);
    quarter_->setEnabled(choice == Quarter);
    periodFrom_->setEnabled(choice == FreeRange);
    periodTo_->setEnabled(choice == FreeRange);
}

// An empty result from the account search leaves the field's text unchanged.
void TKontowahl::pickAccount(QLineEdit* target)
{
    const QString chosen = TKonten_suche::run(accounts_, this);
    if (!chosen.isEmpty())
        target->setText(chosen);
}

// Writes through problem whenever it returns nothing, so problem must not be null. No widget state
// is changed.
std::optional<StatementRequest> TKontowahl::request(QString* problem) const
{
    if (!fiscalYear_.isValid()) {
        *problem = QStringLiteral("Das Buchungsjahr kann nicht gelesen werden.");
        return std::nullopt;
    }
    StatementRequest r;
    // The default branch also covers the fiscal year and the case where no period button is
    // checked (-1).
    switch (period_->checkedId()) {
    case Month:
        r.period = monthEvaluationPeriod(state_.AktJahr, fiscalYear_, month_->currentData().toInt());
        break;
    case Quarter:
        r.period = quarterEvaluationPeriod(state_.AktJahr, fiscalYear_, quarter_->currentIndex());
        break;
    case FreeRange: {
        const auto free = freeEvaluationPeriod(periodFrom_->date(), periodTo_->date(), problem);
        if (!free)
            return std::nullopt;
        r.period = *free;
        break;
    }
    default:
        r.period = fiscalYearEvaluationPeriod(state_.AktJahr, fiscalYear_);
    }
    // "alle Konten" leaves the range unset. Every other selection sends the field texts, which for
    // the predefined ones were filled by selectionChanged.
    if (selection_->checkedId() != int(StatementSelection::All))
        r.range = StatementRange{from_->text(), to_->text()};
    r.scope = StatementScope(scope_->checkedId());
    r.order = StatementOrder(order_->checkedId());
    r.zeroAccounts = zeroAccounts_->isChecked();
    r.vatSeparate = vatSeparate_->isChecked();
    // The two collective accounts come from the company state, not from the dialog.
    r.receivablesCollective = state_.SammelkontoForderungen;
    r.payablesCollective = state_.SammelkontoVerbindlichkeiten;
    return r;
}

// Shows every message itself and returns nothing on any failure. Callers only need to check for an
// empty result.
std::optional<StatementsResult> TKontowahl::prepare()
{
    QString problem;
    auto r = request(&problem);
    if (!r) {
        ui_.warning(problem);
        return std::nullopt;
    }
    ErrorList errors;
    // The waiting window is cancellable and is passed into the preparation.
    WaitingWindow wait(QStringLiteral("TWarten"), QStringLiteral("bitte warten ...."), this);
    wait.setCancellable(true);
    wait.start(QStringLiteral("Kontosalden neu berechnet (Dialog)..."));
    // A year that cannot be written (read-only files, an auditor's session)
    // still gets its statements.
    auto result = prepareAccountStatementsOfYear(state_.Jahrverzeichnis, *r, errors, wait, &problem);
    wait.finish();
    // Collected errors are shown even when the statements were prepared.
    if (!errors.isEmpty()) {
        TFehler hints(this);
        hints.execLines(errors);
    }
    if (!result) {
        // Only a non-empty problem is shown, so a failure without text ends silently.
        if (!problem.isEmpty())
            ui_.warning(problem);
        return std::nullopt;
    }
    // A range refused for not being account numbers gives no statements. The message quotes the
    // two range fields as typed.
    if (result->rangeRefused) {
        ui_.information(QStringLiteral("Der Kontenbereich \"%1\" bis \"%2\" besteht nicht aus Kontonummern; "
                                       "es gibt nichts auszugeben.")
                            .arg(from_->text(), to_->text()));
        return std::nullopt;
    }
    return result;
}

// The lambda captures the context, the statements, the period text and the page option by value,
// so the job is built later without reading the widgets again. The dialog is parented to this, and
// the caller schedules its deletion.
TDruckerausgabe* TKontowahl::printDialog(const StatementsResult& statements, const QString& periodText)
{
    // Sets the session's period text before the dialog exists. setUpPrinter therefore also clears
    // that text by passing an empty string.
    sessionReportValues().period = periodText;
    const ReportContext context = reportContextOf(state_);
    auto* dialog = new TDruckerausgabe(context, ui_, printkind::Posting,
                                       reportProjectPath(context.programDirectory, kStatementProject), std::nullopt, this);
    const bool newPage = newPage_->isChecked();
    dialog->setJobBuilder([context, statements, periodText, newPage](QString* error) {
        return buildAccountStatementJob(context, statements, periodText, newPage, error);
    });
    return dialog;
}

void TKontowahl::print(bool preview)
{
    QString problem;
    // request is called separately only to get the period text, because prepare returns just the
    // statements. The problem it writes is dropped, since prepare runs request again and warns
    // itself.
    const auto r = request(&problem);
    const auto statements = prepare();
    if (!statements || !r)
        return;
    TDruckerausgabe* dialog = printDialog(*statements, r->period.text);
    dialog->run(preview ? PrintDestination::Preview : PrintDestination::Print);
    // deleteLater rather than delete, so the dialog is destroyed only after control returns to the
    // event loop.
    dialog->deleteLater();
}

void TKontowahl::setUpPrinter()
{
    // Empty statements and an empty period text are enough here, because only the printer setup is
    // run and no job is built.
    TDruckerausgabe* dialog = printDialog(StatementsResult{}, QString());
    dialog->setupPrinter();
    dialog->deleteLater();
}

} // namespace kx::gui
