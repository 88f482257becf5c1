/*
 * Edits the accounts of one account group in a dialog with two tabs: an overview with a search
 * grid, and an edit page for one account. Switching tabs drives the data flow. Entering the edit
 * page loads the grid's current account into record_ and the widgets. Leaving it saves record_
 * back through changeAccount, reruns the search and reselects the account. The classification is a
 * cascade of four lists, Kontoeinteilung and three levels, each filled from the choice above it,
 * and filling_ keeps their change handlers quiet while code fills them. New, renumber and delete
 * act on the edit page's account when that page is open, else on the grid's, and each announces
 * its change through booksChanges.
 */
#include "tkontenbearbeitung.h"

#include "accountsearchgrid.h"
#include "tadress_form.h"
#include "tbank_form.h"
#include "tkontoassi.h"

#include "accounts/accountdelete.h"
#include "posting/bookschanges.h"
#include "accounts/accountpanels.h"
#include "accounts/accountrenumber.h"
#include "accounts/accountsearch.h"
#include "accounts/levellists.h"
#include "accounts/specialfunctions.h"
#include "common/userquestions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Tab indices, matching the order in which the constructor adds the pages.
enum Page { OverviewPage = 0, EditPage = 1 };

// Captions of the three level lists; entry i labels levels_[i], the list for level i + 1.
const char* const kLevelLabels[] = {"Kontoart (2.Ebene)", "Unterteilung (3.Ebene)", "Freinstruktur (4.Ebene)"};

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Keeps these buttons from acting as the dialog's default, so Enter in a line edit does not
    // also click one of them.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Gives the trimmed integer text or a null QVariant: " 12 " gives 12, and an empty or non-numeric
// field gives null, which is stored as no value.
QVariant optionalNumber(const QLineEdit* e)
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

void fillChoices(QComboBox* box, const QList<Choice>& choices)
{
    // Entry 0 is blank with null data. A record without a value, or with a code not in the list,
    // therefore shows as blank: findData answers -1 and the callers raise it to 0.
    box->addItem(QString(), QVariant());
    for (const Choice& c : choices)
        box->addItem(c.text, c.code);
}

} // namespace

TKontenbearbeitung::TKontenbearbeitung(const AccountWindowsContext& context, AccountGroup group, QWidget* parent)
    : ConnectedWindow(context.yearDir, Database::Mode::ExistingOnly, parent), ctx_(context), group_(group)
{
    setObjectName(QStringLiteral("TKontenbearbeitung"));
    setWindowTitle(QStringLiteral("Kontenbearbeitung"));
    // Both choice lists must be read before makeEditPage fills the VAT and currency boxes from
    // them.
    vatKeys_ = vatKeyChoices(database());
    // Older data sets may lack the currency table: the list stays empty.
    currencies_ = currencyChoicesOf(ctx_.companyDir);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    pages_->addTab(makeOverviewPage(), QStringLiteral("Kontoübersicht"));
    pages_->addTab(makeEditPage(), QStringLiteral("Kontobearbeitung"));
    // Connected only after both tabs exist. Adding the first tab already changes the current
    // index, and the handlers would then touch pageButton_, which is created below.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == EditPage)
            showEditPage();
        else
            showOverviewPage();
    });

    pageButton_ = button(QStringLiteral("BB_Bearbeiten"), QStringLiteral("&Bearbeiten"), this);
    auto* create = button(QStringLiteral("BB_NeuesKonto"), QStringLiteral("&neues Konto anlegen"), this);
    auto* renumber = button(QStringLiteral("BB_Kontonummer"), QStringLiteral("Kontonummer verändern"), this);
    renumber->setToolTip(QStringLiteral("Sie können mit dieser Funktion die Kontonummer mit allen vorhandenen Buchungen umstellen"));
    auto* remove = button(QStringLiteral("BB_Loeschen"), QStringLiteral("Konto löschen"), this);
    auto* close = button(QStringLiteral("BB_Schliessen"), QStringLiteral("Schließen"), this);
    connect(pageButton_, &QPushButton::clicked, this, &TKontenbearbeitung::togglePage);
    connect(create, &QPushButton::clicked, this, &TKontenbearbeitung::newAccount);
    connect(renumber, &QPushButton::clicked, this, &TKontenbearbeitung::renumber);
    connect(remove, &QPushButton::clicked, this, &TKontenbearbeitung::remove);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {pageButton_, create, renumber, remove})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(760, 560);
    // Fills the grid once for the empty search text, since no textChanged has fired yet.
    rerunSearch();
    search_->setFocus();
}


int TKontenbearbeitung::currentPage() const
{
    return pages_->currentIndex();
}

QWidget* TKontenbearbeitung::makeOverviewPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TS_Uebersicht"));
    byNumber_ = new QRadioButton(QStringLiteral(" suche nach Nummern"), page);
    byNumber_->setObjectName(QStringLiteral("RB_Nummer"));
    // Checked before the toggled connections exist, so construction calls no setMode; mode_
    // already starts as ByNumber.
    byNumber_->setChecked(true);
    byName_ = new QRadioButton(QStringLiteral(" suche nach Kontobezeichnung"), page);
    byName_->setObjectName(QStringLiteral("RB_Bezeichnung"));
    search_ = edit(QStringLiteral("ED_Suchbegriff"), page);
    auto* clear = button(QStringLiteral("BB_Kontosuche"), QStringLiteral("Kontosuche"), page);
    grid_ = new AccountSearchGrid(database(), page);
    grid_->setObjectName(QStringLiteral("DBGrid_Konten"));

    connect(byNumber_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setMode(AccountSearchMode::ByNumber);
    });
    connect(byName_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setMode(AccountSearchMode::ByName);
    });
    connect(search_, &QLineEdit::textChanged, this, &TKontenbearbeitung::rerunSearch);
    // Enter in the search field opens the edit page on the grid's current account, as a double
    // click does.
    connect(search_, &QLineEdit::returnPressed, this, &TKontenbearbeitung::togglePage);
    connect(clear, &QPushButton::clicked, search_, &QLineEdit::clear);
    connect(grid_, &QTableView::doubleClicked, this, &TKontenbearbeitung::togglePage);
    // Column 0 switches to number search and any other column to name search. Clicking the column
    // of the mode already checked emits no toggled and changes nothing.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        (column == 0 ? byNumber_ : byName_)->setChecked(true);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Suchbegriff"), page));
    top->addWidget(search_, 1);
    top->addWidget(clear);
    auto* modes = new QHBoxLayout;
    modes->addWidget(byNumber_);
    modes->addWidget(byName_);
    modes->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(modes);
    layout->addWidget(grid_, 1);
    return page;
}

QWidget* TKontenbearbeitung::makeEditPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TS_Bearbeitung"));
    number_ = edit(QStringLiteral("DB_Kontonummer"), page);
    number_->setReadOnly(true); // typed only while the wizard inserts an account
    name_ = edit(QStringLiteral("DB_Kontobezeichnung"), page);
    kontoeinteilung_ = new QComboBox(page);
    kontoeinteilung_->setObjectName(QStringLiteral("CB_Kontoeinteilung"));
    // There are six entries, so the index is the Kontoeinteilung code 0 to 5 itself; loadRecord
    // and fillLevel use the index as that code.
    for (int e0 = 0; e0 <= 5; ++e0)
        kontoeinteilung_->addItem(kontoeinteilungEditorText(e0));
    // Also fires when loadRecord sets the index, and filling_ turns that call into a no-op.
    connect(kontoeinteilung_, &QComboBox::currentIndexChanged, this, &TKontenbearbeitung::kontoeinteilungChanged);

    auto* classForm = new QFormLayout;
    classForm->addRow(QStringLiteral("Kontonummer:"), number_);
    classForm->addRow(QStringLiteral("Kontobezeichnung:"), name_);
    classForm->addRow(QStringLiteral("Kontoeinteilung:"), kontoeinteilung_);
    for (int i = 0; i < 3; ++i) {
        levels_[i] = new QComboBox(page);
        levels_[i]->setObjectName(QStringLiteral("CB_Ebene%1").arg(i + 1));
        levels_[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        levels_[i]->setMinimumContentsLength(40);
        levelLabels_[i] = new QLabel(QString::fromUtf8(kLevelLabels[i]), page);
        classForm->addRow(levelLabels_[i], levels_[i]);
        // Each lambda keeps its own i, so list i reports level i + 1.
        connect(levels_[i], &QComboBox::currentIndexChanged, this, [this, i] { levelChanged(i + 1); });
    }

    taxPanel_ = new QGroupBox(QStringLiteral("Steuer"), page);
    taxPanel_->setObjectName(QStringLiteral("PA_Steuer"));
    vatKey_ = new QComboBox(taxPanel_);
    vatKey_->setObjectName(QStringLiteral("CB_Steuersatz"));
    fillChoices(vatKey_, vatKeys_);
    vatLine_ = edit(QStringLiteral("DB_UST_POS"), taxPanel_);
    automatic_ = new QCheckBox(QStringLiteral("UST Automatik"), taxPanel_);
    automatic_->setObjectName(QStringLiteral("DB_UST_Automatik"));
    automatic_->setToolTip(QStringLiteral("bei Ihrem Steuerberater ist dieses Konto ein Automatikkonto:\n"
                                          "beim DateV-Export werden die USt-Buchungen nicht extra durchgeführt,\n"
                                          "wenn diese Option aktiviert ist!"));
    function_ = new QComboBox(taxPanel_);
    function_->setObjectName(QStringLiteral("CB_Sonderfunktion"));
    // The entries come from specialFunctionTexts for the fiscal year; the position in this list is
    // what save stores as funktion.
    function_->addItems(specialFunctionTexts(ctx_.fiscalYear));
    bwa_ = edit(QStringLiteral("DB_BWA"), taxPanel_);
    ear_ = edit(QStringLiteral("DB_EAR"), taxPanel_);
    auto* taxForm = new QFormLayout(taxPanel_);
    taxForm->addRow(QStringLiteral("USt bzw. MwSt Steuersatz"), vatKey_);
    taxForm->addRow(QStringLiteral("USt-Pos"), vatLine_);
    taxForm->addRow(QString(), automatic_);
    taxForm->addRow(QStringLiteral("Sonderfunktion:"), function_);
    taxForm->addRow(QStringLiteral("BWA"), bwa_);
    taxForm->addRow(QStringLiteral("EAR"), ear_);

    text_ = edit(QStringLiteral("DB_Buchungstext"), page);
    document_ = edit(QStringLiteral("DB_Belegnummer"), page);
    currency_ = new QComboBox(page);
    currency_->setObjectName(QStringLiteral("CB_Geld"));
    fillChoices(currency_, currencies_);
    address_ = button(QStringLiteral("BB_Anschrift"), QStringLiteral("Anschrift"), page);
    bank_ = button(QStringLiteral("BB_Bankdaten"), QStringLiteral("Bankdaten"), page);
    connect(address_, &QPushButton::clicked, this, &TKontenbearbeitung::editAddress);
    connect(bank_, &QPushButton::clicked, this, &TKontenbearbeitung::editBank);
    auto* save = button(QStringLiteral("BB_Speichern"), QStringLiteral("Speichern"), page);
    connect(save, &QPushButton::clicked, this, &TKontenbearbeitung::save);

    auto* moreForm = new QFormLayout;
    moreForm->addRow(QStringLiteral("Buchungstext:"), text_);
    moreForm->addRow(QStringLiteral("Belegnummer:"), document_);
    moreForm->addRow(QStringLiteral("Währung:"), currency_);
    auto* extras = new QHBoxLayout;
    extras->addWidget(address_);
    extras->addWidget(bank_);
    extras->addStretch();
    extras->addWidget(save);
    auto* right = new QVBoxLayout;
    right->addWidget(taxPanel_);
    right->addLayout(moreForm);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(classForm, 3);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    layout->addLayout(extras);
    return page;
}

void TKontenbearbeitung::setMode(AccountSearchMode mode)
{
    mode_ = mode;
    const QString kept = textAfterModeSwitch(mode, search_->text());
    // A changed text triggers rerunSearch through textChanged; otherwise the search is rerun here.
    // Either way exactly one search runs with the new mode.
    if (kept != search_->text())
        search_->setText(kept);
    else
        rerunSearch();
}

void TKontenbearbeitung::rerunSearch()
{
    grid_->search(group_, mode_, search_->text());
}

void TKontenbearbeitung::togglePage()
{
    // Changing the index emits currentChanged, which runs showEditPage or showOverviewPage.
    pages_->setCurrentIndex(currentPage() == OverviewPage ? EditPage : OverviewPage);
}

void TKontenbearbeitung::showEditPage()
{
    pageButton_->setText(QStringLiteral("&Übersicht"));
    const qint64 number = grid_->currentNumber();
    // Without a positive grid number, the page and record_ keep the account they held before.
    if (number > 0)
        loadRecord(number);
    name_->setFocus();
}

void TKontenbearbeitung::showOverviewPage()
{
    pageButton_->setText(QStringLiteral("&Bearbeiten"));
    // Leaving the edit page stores it. When there is no record or the save fails, the grid is not
    // refreshed, but the tab still changes.
    if (record_ && save()) {
        // Taken after the save, which keeps the account number, so the row can be reselected once
        // the search has rebuilt the grid.
        const qint64 shown = record_->kontonummer;
        rerunSearch();
        grid_->selectNumber(shown);
    }
    search_->setFocus();
}

void TKontenbearbeitung::loadRecord(qint64 number)
{
    // When readAccount gives nothing, record_ is cleared and the widgets keep their previous
    // content.
    record_ = readAccount(database(), number);
    if (!record_)
        return;
    // Set while the widgets are filled, so the combo boxes' change handlers do not refill the
    // levels without the stored codes.
    filling_ = true;
    const AccountRecord& r = *record_;
    number_->setText(QString::number(r.kontonummer));
    name_->setText(r.kontobezeichnung);
    // Clamped to the six entries, so a stored 7 shows as 5; fillLevel below still gets the
    // unclamped ebene0.
    kontoeinteilung_->setCurrentIndex(qBound(0, r.levels.ebene0, 5));
    fillLevel(1, r.levels.ebene0, true);
    vatKey_->setCurrentIndex(qMax(0, vatKey_->findData(r.steuersatz)));
    vatLine_->setText(r.ustPos.isValid() ? r.ustPos.toString() : QString());
    automatic_->setChecked(r.ustAutomatik);
    // A funktion outside the list is clamped to its first or last entry.
    function_->setCurrentIndex(qBound(0, r.funktion, function_->count() - 1));
    bwa_->setText(r.bwa.isValid() ? r.bwa.toString() : QString());
    ear_->setText(r.ear.isValid() ? r.ear.toString() : QString());
    text_->setText(r.buchungstext);
    document_->setText(r.belegnummer);
    currency_->setCurrentIndex(qMax(0, currency_->findData(r.geld)));
    filling_ = false;
    // Panel visibility is set once, from the finished lists.
    showPanels();
}

// Fills the list of one level below parentCode and, from a stored record,
// preselects the stored code's entry by its Index, else the first; the
// levels below follow. An empty level hides itself and every level below.
void TKontenbearbeitung::fillLevel(int level, int parentCode, bool fromRecord)
{
    // Saving and restoring the flag lets loadRecord's own filling_ survive this call and its
    // nested calls.
    const bool wasFilling = filling_;
    filling_ = true;
    // The level asked for and every level below it are emptied and marked hidden before anything
    // is refilled.
    for (int l = level; l <= 3; ++l) {
        levels_[l - 1]->clear();
        levelShown_[l - 1] = false;
    }
    const QList<LevelEntry> entries = levelEntries(database(), level, parentCode);
    levelShown_[level - 1] = !entries.isEmpty();
    int index = 0;
    if (!entries.isEmpty()) {
        for (const LevelEntry& e : entries)
            levels_[level - 1]->addItem(e.text, e.code);
        if (fromRecord && record_) {
            const int stored = level == 1 ? record_->levels.ebene1 : level == 2 ? record_->levels.ebene2 : record_->levels.ebene3;
            // storedLevelIndex turns the stored code into a list position; a position of -1 or one
            // past the end falls back to the first entry.
            index = storedLevelIndex(database(), level, stored);
            if (index < 0 || index >= entries.size())
                index = 0;
        }
        levels_[level - 1]->setCurrentIndex(index);
    }
    // Visibility follows levelShown_ for all three levels, so the levels cleared above hide
    // together with their labels.
    for (int l = 1; l <= 3; ++l) {
        levels_[l - 1]->setVisible(levelShown_[l - 1]);
        levelLabels_[l - 1]->setVisible(levelShown_[l - 1]);
    }
    filling_ = wasFilling;
    // Recursion runs after the flag is restored and passes this level's current code as the next
    // parent, so fillLevel(1, ...) fills levels 1, 2 and 3 in turn. An empty level stops the
    // chain; the levels below it were already hidden.
    if (!entries.isEmpty() && level < 3)
        fillLevel(level + 1, levels_[level - 1]->currentData().toInt(), fromRecord);
}

void TKontenbearbeitung::kontoeinteilungChanged()
{
    if (filling_)
        return;
    // The Kontoeinteilung index is the parent code of level 1, and fromRecord false preselects the
    // first entries.
    fillLevel(1, kontoeinteilung_->currentIndex(), false);
    showPanels();
}

void TKontenbearbeitung::levelChanged(int level)
{
    if (filling_)
        return;
    // Level 3 has nothing below it; levels 1 and 2 refill the next level from the newly chosen
    // code.
    if (level < 3)
        fillLevel(level + 1, levels_[level - 1]->currentData().toInt(), false);
    showPanels();
}

void TKontenbearbeitung::showPanels()
{
    // levels_[1] is the Kontoart list; while it is hidden, kNoLevel stands in for its code.
    const int kontenart = levelShown_[1] ? levels_[1]->currentData().toInt() : kNoLevel;
    const AccountPanels panels = editorPanels(kontoeinteilung_->currentIndex(), kontenart);
    taxPanel_->setVisible(panels.tax);
    address_->setVisible(panels.address);
    bank_->setVisible(panels.bank);
}

bool TKontenbearbeitung::save()
{
    // With nothing loaded there is nothing to store, and the false result stops editAddress and
    // editBank.
    if (!record_)
        return false;
    // Starts from the loaded record, so fields the page does not edit, including the account
    // number, are kept.
    AccountRecord r = *record_;
    r.kontobezeichnung = name_->text();
    auto levelCode = [this](int i) -> std::optional<int> {
        // A hidden level, or one without a selection, counts as having no code.
        if (!levelShown_[i] || levels_[i]->currentIndex() < 0)
            return std::nullopt;
        return levels_[i]->currentData().toInt();
    };
    r.levels = levelsFromLists(kontoeinteilung_->currentIndex(), levelCode(0), levelCode(1), levelCode(2));
    r.steuersatz = vatKey_->currentData();
    r.ustPos = optionalNumber(vatLine_);
    r.ustAutomatik = automatic_->isChecked();
    r.funktion = function_->currentIndex();
    r.bwa = optionalNumber(bwa_);
    r.ear = optionalNumber(ear_);
    r.buchungstext = text_->text();
    r.belegnummer = document_->text();
    r.geld = currency_->currentData();
    QString problem;
    // changeAccount gets both the old and the new record. On failure its problem text is shown and
    // record_ stays as it was.
    if (!changeAccount(database(), *record_, r, &problem)) {
        ctx_.ui->error(problem);
        return false;
    }
    // record_ takes the record as passed through applyStoringRules, so the next save hands that to
    // changeAccount as the old state.
    applyStoringRules(r);
    record_ = r;
    booksChanges().announce(BooksChanges::Accounts, this);
    return true;
}

void TKontenbearbeitung::newAccount()
{
    // The wizard starts with no prefilled text; an empty answer means no account was made.
    const QString created = TKontoAssi::run(ctx_, QString(), this);
    if (created.isEmpty())
        return;
    // clear() emits textChanged only when there was text; the explicit rerunSearch covers a field
    // that was already empty.
    search_->clear();
    rerunSearch();
    grid_->selectNumber(created.toLongLong());
    // On the overview the tab stays as it is; on the edit page the new account replaces the one
    // shown.
    if (currentPage() == EditPage)
        loadRecord(created.toLongLong());
}

void TKontenbearbeitung::renumber()
{
    // Uses the edit page's account when that page is open and loaded, else the grid's current one.
    const qint64 current = currentPage() == EditPage && record_ ? record_->kontonummer : grid_->currentNumber();
    if (current <= 0)
        return;
    bool ok = false;
    const QString typed = QInputDialog::getText(this, QStringLiteral("Kontonummer ändern"),
                                                QStringLiteral("Bitte geben Sie die neue Kontonummer ein:"), QLineEdit::Normal,
                                                QString::number(current), &ok);
    if (!ok)
        return;
    // The typed text goes in unparsed. Only a Failed outcome carries a problem to show, and any
    // outcome other than Renumbered returns silently.
    const RenumberResult result = renumberAccount(database(), current, typed, *ctx_.ui);
    if (result.outcome == RenumberResult::Outcome::Failed)
        ctx_.ui->error(result.problem);
    if (result.outcome != RenumberResult::Outcome::Renumbered)
        return;
    // Falls back to the old number if the typed text does not parse; for example "8400" gives
    // 8400.
    const qint64 moved = parseAccountNumber(typed).value_or(current);
    // The postings, open items and templates carry the new number too.
    booksChanges().announce(BooksChanges::Accounts | BooksChanges::Postings | BooksChanges::OpenItems, this);
    rerunSearch();
    grid_->selectNumber(moved);
    if (currentPage() == EditPage)
        loadRecord(moved);
}

void TKontenbearbeitung::remove()
{
    const qint64 current = currentPage() == EditPage && record_ ? record_->kontonummer : grid_->currentNumber();
    if (current <= 0)
        return;
    QString problem;
    if (!deleteAccount(database(), current, ctx_.companyDir, *ctx_.ui, &problem)) {
        // A false result with an empty problem means nothing was deleted and there is nothing to
        // report.
        if (!problem.isEmpty())
            ctx_.ui->error(problem);
        return;
    }
    // Cleared before the tab change, so showOverviewPage finds no record and does not save the
    // deleted account.
    record_.reset();
    pages_->setCurrentIndex(OverviewPage);
    booksChanges().announce(BooksChanges::Accounts, this);
    // showOverviewPage refreshes only after a save, and the tab may already have been the
    // overview, so the search is rerun here.
    rerunSearch();
}

// The dialogs store the account with their change: what the page holds is
// stored first, and the page shows the account as they left it.
void TKontenbearbeitung::editAddress()
{
    // A failed save aborts; after a successful one, record_ holds the account.
    if (!save())
        return;
    std::optional<AccountContact> contact = readAccountContact(database(), record_->kontonummer);
    if (!contact)
        return;
    TAdress_form form(ctx_.yearDir, *contact, true, *ctx_.ui, this);
    form.exec();
    loadRecord(contact->Kontonummer);
}

void TKontenbearbeitung::editBank()
{
    // Same order as editAddress: store the page, read the contact, run the form, then reload.
    if (!save())
        return;
    std::optional<AccountContact> contact = readAccountContact(database(), record_->kontonummer);
    if (!contact)
        return;
    TBank_form form(ctx_.yearDir, *contact, *ctx_.ui, this);
    form.exec();
    loadRecord(contact->Kontonummer);
}

} // namespace kx::gui
