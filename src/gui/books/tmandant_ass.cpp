/*
 * Company wizard with four tab pages, built by MandantAssPages, plus back, next, save and cancel
 * buttons. The constructor builds the pages, wires the signals, loads either a blank CompanyInput
 * or the stored one, and only then goes to the mode's start page. loaded_ keeps the loaded input.
 * collectInput starts from it and overwrites it with the widget values, so values that no page
 * shows are carried through. save passes the result to createCompany or editCompany and closes the
 * dialog based on the result.
 */
#include "tmandant_ass.h"

#include "common/enterasnext.h"

#include "common/clock.h"
#include "common/progress.h"
#include "books/chartsources.h"
#include "books/collectiveaccountlist.h"
#include "books/datasession.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

const QStringList kPageCaptions = {QStringLiteral("1. Seite"), QStringLiteral("2. Seite"),
                                   QStringLiteral("3. Seite"), QStringLiteral("4. Seite")};

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    // Enter on a focused button presses it; in the fields it moves on instead.
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TMandant_Ass::TMandant_Ass(const CompanyWindowsContext& context, WizardMode mode, int mandant, QWidget* parent)
    : QDialog(parent), ctx_(context), mode_(mode), mandant_(mode == WizardMode::NewCompany ? 0 : mandant)
{
    setObjectName(QStringLiteral("TMandant_Ass"));
    setWindowTitle(QStringLiteral("Mandantenassistent (legt eine neue Firma an oder ändert eine vorhandene)"));
    setModal(true);

    auto* v = new QVBoxLayout(this);
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->addTab(pages_.buildPage1(pageControl_), kPageCaptions.at(0));
    pageControl_->addTab(pages_.buildPage2(pageControl_), kPageCaptions.at(1));
    pageControl_->addTab(pages_.buildPage3(pageControl_), kPageCaptions.at(2));
    pageControl_->addTab(pages_.buildPage4(pageControl_), kPageCaptions.at(3));
    v->addWidget(pageControl_);
    // buildButtons adds its row through layout(), so the vertical layout must already be set on
    // the dialog; it also creates back_ and next_, which the lambda below and goToPage use.
    buildButtons();

    // Keeps the back and next buttons in step when a tab is clicked directly, not just through
    // goToPage.
    connect(pageControl_, &QTabWidget::currentChanged, this, [this](int page) {
        back_->setEnabled(page > 0);
        next_->setEnabled(page < pageControl_->count() - 1);
    });
    // Connected before loading, but fillCharts blocks the combo's signals, so loadNewCompany calls
    // chartChanged itself.
    connect(pages_.chart, &QComboBox::currentIndexChanged, this, &TMandant_Ass::chartChanged);
    connect(pages_.calendarYear, &QRadioButton::toggled, this, &TMandant_Ass::fiscalYearChoiceChanged);
    connect(pages_.searchTaxOffice, &QLabel::linkActivated, this, &TMandant_Ass::openTaxOfficeSearch);

    // The same chartChanceEnabled(mode_) test decides in collectInput whether chart and currency
    // are read back.
    pages_.chartPanel->setEnabled(chartChoiceEnabled(mode_));
    pages_.passwordPanel->setEnabled(ctx_.passwordsEditable);
    pages_.land->setCurrentIndex(ctx_.session.state().land);
    if (mode_ == WizardMode::NewCompany)
        loadNewCompany();
    else
        loadExistingCompany();

    EnterAsNext::install(this);
    resize(620, 520);
    // Runs after loading, so the focus search sees the final enabled state, for example a disabled
    // year combo.
    goToPage(wizardStartPage(mode_));
    // The first field of the page takes the focus, not the tab bar.
    pageControl_->setFocusPolicy(Qt::NoFocus);
}

void TMandant_Ass::buildButtons()
{
    auto* row = new QHBoxLayout;
    back_ = button(QStringLiteral("BB_Zurueck"), QStringLiteral("< &zurück"), this);
    next_ = button(QStringLiteral("BB_Weiter"), QStringLiteral("&weiter >"), this);
    save_ = button(QStringLiteral("BB_Speichern"), QStringLiteral("&Speichern"), this);
    cancel_ = button(QStringLiteral("BB_Abbruch"), QStringLiteral("&Abbruch"), this);
    row->addWidget(back_);
    row->addWidget(next_);
    row->addStretch(1);
    row->addWidget(save_);
    row->addWidget(cancel_);
    layout()->addItem(row);
    connect(back_, &QPushButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(save_, &QPushButton::clicked, this, &TMandant_Ass::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int TMandant_Ass::currentPage() const
{
    return pageControl_->currentIndex();
}

void TMandant_Ass::goToPage(int page)
{
    // Out-of-range pages are ignored, so "zurück" on the first page or "weiter" on the last does
    // nothing.
    if (page < 0 || page >= pageControl_->count())
        return;
    pageControl_->setCurrentIndex(page);
    back_->setEnabled(page > 0);
    next_->setEnabled(page < pageControl_->count() - 1);
    // Enter and Tab start in the page's first field.
    QWidget* current = pageControl_->currentWidget();
    // Focuses the first enabled line edit or combo found in findChildren order; a page without one
    // keeps the previous focus.
    for (QWidget* w : current->findChildren<QWidget*>()) {
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->isEnabled()) {
            w->setFocus();
            break;
        }
    }
}

void TMandant_Ass::loadNewCompany()
{
    loaded_ = CompanyInput{};
    // A new company starts with today's year and otherwise default values.
    loaded_.year = ctx_.clock.today().year();
    showInput(loaded_);
    // An empty selection selects the first delivered chart, and chartChanged then fills the
    // collective lists for it.
    fillCharts(QString());
    chartChanged();
}

void TMandant_Ass::loadExistingCompany()
{
    const QString p = ctx_.session.state().Programmverzeichnis;
    loaded_ = loadCompanyInput(p, mandant_, ctx_.clock);
    // The open company takes its collective accounts from the state, unless the chooser opened it
    // for editing (EditChosen).
    const bool openCompany = mandant_ == ctx_.session.state().AktMandant && mode_ != WizardMode::EditChosen;
    if (openCompany) {
        // The open company's collective accounts live in the company state.
        loaded_.payables = ctx_.session.state().SammelkontoVerbindlichkeiten;
        loaded_.receivables = ctx_.session.state().SammelkontoForderungen;
    }
    showInput(loaded_);
    fillCharts(loaded_.chart);

    // A company that has its directory keeps its first year.
    const auto record = findCompany(p, mandant_);
    // A record with a non-blank Verzeichnis locks the year combo.
    const bool hasDirectory =
        record && !record->value(QStringLiteral("Verzeichnis")).toString().trimmed().isEmpty();
    pages_.year->setEnabled(!hasDirectory);

    const auto presets = defaultCollectiveAccounts(loaded_.chart);
    // A stored account wins; otherwise the chart's preset is used; otherwise 0.
    const int payables = loaded_.payables.value_or(presets ? presets->payables : 0);
    const int receivables = loaded_.receivables.value_or(presets ? presets->receivables : 0);
    // The open company's lists come from the state's current year directory; any other company
    // uses companyYearDirectory.
    const QString accountsDir = openCompany ? ctx_.session.state().Jahrverzeichnis : companyYearDirectory(p, mandant_);
    fillCollectiveLists(accountsDir, payables, receivables);
}

void TMandant_Ass::showInput(const CompanyInput& input)
{
    for (auto it = pages_.text.cbegin(); it != pages_.text.cend(); ++it) {
        it.value()->setText(input.fields.value(it.key()).toString());
        it.value()->setCursorPosition(0);
    }
    // ustArt and abArt must be ids registered in their groups, because QButtonGroup::button
    // returns null for an unknown id.
    pages_.ustArt->button(input.ustArt)->setChecked(true);
    pages_.abArt->button(input.abArt)->setChecked(true);
    // A set password shows as a row of dots, never as its text or its hash.
    const QString setMark = QStringLiteral("••••••••");
    // Only the placeholder is set and the text stays empty, so isModified() stays false until the
    // user types.
    pages_.passUser->setPlaceholderText(input.userPassword.isEmpty() ? QString() : setMark);
    pages_.passPruefer->setPlaceholderText(input.auditorPassword.isEmpty() ? QString() : setMark);
    pages_.euro->setChecked(input.euro);
    pages_.nationalCurrency->setChecked(!input.euro);

    const int currentYear = ctx_.clock.today().year();
    pages_.year->clear();
    for (int y : wizardYears(input.year, currentYear))
        pages_.year->addItem(QString::number(y));
    // A year of 0 or less shows the current year; setCurrentText selects the matching item only if
    // wizardYears produced it.
    pages_.year->setCurrentText(QString::number(input.year > 0 ? input.year : currentYear));
    // A start month of 1 or less means calendar year. For 7, "own fiscal year" is checked and
    // month index 6 is shown; clamp maps values such as 0 or 13 into the 1..12 range first.
    const bool calendar = input.startMonth <= 1;
    pages_.calendarYear->setChecked(calendar);
    pages_.ownFiscalYear->setChecked(!calendar);
    pages_.month->setCurrentIndex(std::clamp(input.startMonth, 1, 12) - 1);
    // Called directly because setChecked does not emit toggled when the state is unchanged.
    fiscalYearChoiceChanged();
}

void TMandant_Ass::fillCharts(const QString& selected)
{
    // Blocking stops chartChanged from refilling the collective lists on each clear and add.
    const QSignalBlocker quiet(pages_.chart);
    pages_.chart->clear();
    for (const ChartSource& c : chartSources(ctx_.session.state().Programmverzeichnis))
        pages_.chart->addItem(c.displayName, c.dirName);
    // A stored chart that is not among the delivered sources is appended so it still shows; it has
    // no data, so chartChanged would find no directory for it.
    if (!selected.isEmpty() && pages_.chart->findText(selected) < 0)
        pages_.chart->addItem(selected);
    pages_.chart->setCurrentIndex(selected.isEmpty() ? 0 : pages_.chart->findText(selected));
}

void TMandant_Ass::chartChanged()
{
    // Only a new company changes its chart; its lists follow the chart.
    if (mode_ != WizardMode::NewCompany)
        return;
    const QString dirName = pages_.chart->currentData().toString();
    // An entry without a directory name gives an empty accountsDir.
    const QString accountsDir =
        dirName.isEmpty() ? QString() : QDir(ctx_.session.state().Programmverzeichnis).filePath(dirName);
    const auto presets = defaultCollectiveAccounts(pages_.chart->currentText());
    fillCollectiveLists(accountsDir, presets ? presets->payables : 0, presets ? presets->receivables : 0);
}

void TMandant_Ass::fillCollectiveLists(const QString& accountsDir, int payables, int receivables)
{
    // Each combo is cleared, refilled with account text and number, and preselected with the
    // choice that preselectedChoice finds for the given account.
    const auto fill = [&](QComboBox* combo, CollectiveKind kind, int current) {
        combo->clear();
        const QList<AccountChoice> choices = collectiveAccountChoices(accountsDir, kind);
        for (const AccountChoice& c : choices)
            combo->addItem(c.text, c.number);
        combo->setCurrentIndex(preselectedChoice(choices, current));
    };
    fill(pages_.payables, CollectiveKind::Payables, payables);
    fill(pages_.receivables, CollectiveKind::Receivables, receivables);
}

void TMandant_Ass::fiscalYearChoiceChanged()
{
    pages_.month->setEnabled(pages_.ownFiscalYear->isChecked());
}

CompanyInput TMandant_Ass::collectInput() const
{
    // Starting from loaded_ keeps chart and currency as loaded when they may not be changed.
    CompanyInput in = loaded_;
    for (auto it = pages_.text.cbegin(); it != pages_.text.cend(); ++it)
        in.fields.insert(it.key(), it.value()->text());
    in.ustArt = pages_.ustArt->checkedId();
    in.abArt = pages_.abArt->checkedId();
    if (chartChoiceEnabled(mode_)) {
        in.chart = pages_.chart->currentText();
        in.euro = pages_.euro->isChecked();
    }
    in.year = pages_.year->currentText().trimmed().toInt();
    // Calendar year stores 1; otherwise the month index plus one, so index 6 gives 7.
    in.startMonth = pages_.calendarYear->isChecked() ? 1 : pages_.month->currentIndex() + 1;
    // passwordForSave gets the stored password, whether the field was edited, and the typed text.
    in.userPassword = passwordForSave(loaded_.userPassword, pages_.passUser->isModified(), pages_.passUser->text());
    in.auditorPassword =
        passwordForSave(loaded_.auditorPassword, pages_.passPruefer->isModified(), pages_.passPruefer->text());
    // An empty list leaves the loaded collective account unchanged.
    if (pages_.payables->count() > 0)
        in.payables = accountOfChoiceText(pages_.payables->currentText());
    if (pages_.receivables->count() > 0)
        in.receivables = accountOfChoiceText(pages_.receivables->currentText());
    return in;
}

void TMandant_Ass::save()
{
    CompanyState& state = ctx_.session.state();
    const CompanyInput input = collectInput();
    if (mode_ == WizardMode::NewCompany) {
        // Creation runs with NullProgress, so no progress is shown.
        NullProgress quiet;
        result_ = createCompany(state.Programmverzeichnis, input, ctx_.ui, ctx_.clock, ctx_.session.locks(), quiet);
    } else {
        result_ = editCompany(state.Programmverzeichnis, mandant_, input, ctx_.ui, ctx_.clock, ctx_.session.locks());
    }
    // The federal state is the installation's setting, kept with the start configuration.
    if (result_.ok || result_.mandant != 0)
        state.land = pages_.land->currentIndex();
    // A failure without a company key keeps the wizard open for corrections.
    if (result_.ok)
        accept();
    else if (result_.mandant != 0)
        reject(); // the record is written; the chooser shows what was made
}

void TMandant_Ass::openTaxOfficeSearch()
{
    // Opens the address built from the settings through the desktop's default handler.
    QDesktopServices::openUrl(QUrl(taxOfficeSearchAddress(ctx_.settings)));
}

} // namespace kx::gui
