/*
 * Builds the dialog that books the balance carry-forwards and hands its settings to carryForward.
 * The two combo boxes list the accounts offered for the year directory and keep each account
 * number as item data. The euro check box is shown only while the year is not yet a euro year.
 * "Filtern" replaces the stored filter text only when the filter window is accepted. run() reads
 * all controls at click time, runs the booking behind a waiting window, shows the collected errors
 * in a separate hint window when there are findings, and always closes the dialog as accepted.
 */
#include "tsald_vor.h"

#include "common/errorlist.h"
#include "yearend/carryforward.h"
#include "books/companystate.h"
#include "common/errorwindow.h"
#include "common/waitingwindow.h"
#include "books/tdatenfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Each entry shows the choice's text and carries its account number as item data, which run()
// reads back with toLongLong; the object name lets findChild locate the combo.
QComboBox* accountCombo(const QList<CarryAccountChoice>& choices, const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const CarryAccountChoice& c : choices)
        combo->addItem(c.text, c.Kontonummer);
    // With no choices the index is -1, so currentData() is an invalid QVariant and run() passes
    // account 0.
    combo->setCurrentIndex(choices.isEmpty() ? -1 : 0);
    return combo;
}

} // namespace

TSald_vor::TSald_vor(const CompanyState& state, UserQuestions& ui, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui)
{
    setObjectName(QStringLiteral("TSald_vor"));
    setWindowTitle(QStringLiteral("Saldenvorträge buchen"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PC_Saldenvortrag"));
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TS_Salden"));
    auto* form = new QVBoxLayout(page);
    form->addWidget(new QLabel(QStringLiteral("auf welches Konto sollen die Saldenvorträge\ngebucht werden:"), page));
    // Both lists come from the year directory of the company state given to the constructor.
    carry_ = accountCombo(carryForwardAccounts(state.Jahrverzeichnis), "CB_Saldenvortragskonto", page);
    form->addWidget(carry_);
    form->addSpacing(8);
    form->addWidget(new QLabel(QStringLiteral("auf welches Konto sollen die Gewinne diese\nJahres gebucht werden:"), page));
    equity_ = accountCombo(equityAccounts(state.Jahrverzeichnis), "CB_Gewinnkonto", page);
    form->addWidget(equity_);
    form->addSpacing(8);
    euro_ = new QCheckBox(QStringLiteral("das neue Jahr auf Euro umstellen"), page);
    euro_->setObjectName(QStringLiteral("CB_Euro"));
    // A hidden box stays unchecked, so a year that is already in euro always runs with toEuro
    // false.
    euro_->setVisible(!state.EuroJahr);
    form->addWidget(euro_);
    auto* filterRow = new QHBoxLayout;
    auto* filter = new QPushButton(QStringLiteral("&Filtern"), page);
    filter->setObjectName(QStringLiteral("SP_Filtern"));
    filterRow->addWidget(filter);
    filterRow->addStretch();
    form->addLayout(filterRow);
    form->addStretch();
    pages->addTab(page, QStringLiteral("Salden"));
    layout->addWidget(pages);

    auto* buttons = new QDialogButtonBox(this);
    auto* run = buttons->addButton(QStringLiteral("Saldenvorträge buchen"), QDialogButtonBox::AcceptRole);
    run->setObjectName(QStringLiteral("SP_Buchen"));
    auto* cancel = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SP_Abbruch"));
    layout->addWidget(buttons);
    // Cancel only rejects; nothing is booked unless "Saldenvorträge buchen" is clicked.
    connect(filter, &QPushButton::clicked, this, &TSald_vor::editFilter);
    connect(run, &QPushButton::clicked, this, &TSald_vor::run);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Chains keyboard focus down the page and then along the button row, ending on "Abbruch".
    setTabOrder(carry_, equity_);
    setTabOrder(equity_, euro_);
    setTabOrder(euro_, filter);
    setTabOrder(filter, run);
    setTabOrder(run, cancel);
    carry_->setFocus();
    resize(420, 320);
}

void TSald_vor::editFilter()
{
    // The filter window starts from the current filter text; a cancelled window leaves filter_
    // unchanged, including text set through setFilter.
    TDatenfilter window(filter_, this);
    if (window.exec() == QDialog::Accepted)
        filter_ = window.filter();
}

void TSald_vor::run()
{
    // The options reflect the controls at the moment of the click, not the values at construction.
    CarryForwardOptions options;
    options.carryAccount = carry_->currentData().toLongLong();
    options.equityAccount = equity_->currentData().toLongLong();
    options.toEuro = euro_->isChecked();
    options.filter = filter_;
    ErrorList errors;
    // The waiting window is started before carryForward and handed to it, and finished before any
    // result is shown.
    TWarten waiting(this);
    waiting.start(QStringLiteral("Saldenvortäge buchen..."));
    const CarryForwardResult r = carryForward(state_, options, ui_, waiting, errors);
    waiting.finish();
    if (r.findings) {
        // The "Hinweisfenster" outlives this window: it lists the postings
        // whose accounts are missing, which the carried balances left out.
        auto* hints = new TFehler(parentWidget());
        // The hint window belongs to the dialog's parent (top-level when there is none) and
        // deletes itself when the user closes it.
        hints->setAttribute(Qt::WA_DeleteOnClose);
        hints->showLines(errors);
    }
    // The window closes after the run and after the missing-year message alike.
    accept();
}

} // namespace kx::gui
