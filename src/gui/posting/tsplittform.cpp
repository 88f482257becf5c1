/*
 * An editor for split postings: several lines share one account on a fixed side, and each line
 * brings its own counter-account and amount, counted against a total and shown with the remainder.
 * The constructor reads the posting settings, creates a PostingEngine only if they can be read,
 * and opens the split group of the handed posting. It then either takes the posting window's
 * unsaved posting as the first line or starts an empty one. editing_, picked_ and base_ describe
 * the line currently in the mask. storeLine checks the accounts, builds the request through the
 * group, can hang a settlement round onto it and stores it through the engine; groupChanged then
 * reloads the group and starts a new line. Every way of closing goes through finish, which must
 * close the group first.
 */
#include "tsplittform.h"

#include "bookschanges.h"

#include "vatkeychoice.h"
#include "accountfield.h"
#include "skontorechner.h"
#include "top_ver.h"
#include "topausbuchen.h"

#include "common/enterasnext.h"

#include "accounts/postingtexts.h"
#include "accounts/vatkeys.h"
#include "books/companystate.h"
#include "common/userquestions.h"
#include "common/numbers.h"
#include "common/plausibledates.h"
#include "posting/currencyconversion.h"
#include "posting/documentnumbers.h"
#include "posting/openitem.h"
#include "posting/numberranges.h"
#include "postingrowstable.h"
#include "posting/entrymask.h"
#include "posting/postinglist.h"
#include "posting/postingamounts.h"
#include "posting/storerequests.h"
#include "common/windowplacing.h"

#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

const QString kPlacementSection = QStringLiteral("WINPOS\\SPLITTBUCHEN");
const PlacementDefaults kPlacementDefaults{1000, 640, 600, 500, QString(), MaximiseRule::AnySwitch};

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString accountText(qint64 n)
{
    // Zero or a negative number shows as an empty field, so a new line starts with blank account
    // fields.
    return n > 0 ? QString::number(n) : QString();
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // With auto-default off, only store_ (made default later) reacts to Enter, however the focus
    // moves among the buttons.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

template <class W>
W* named(W* w, const char* name, const QString& hint = {})
{
    // Returns the widget under its own type, so creation, object name and tooltip fit in one
    // expression.
    w->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

} // namespace

TSplittform::TSplittform(const PostingWindowsContext& context, const StoreRequest& current, QWidget* parent)
    : ConnectedWindow<QDialog>(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent),
      context_(context),
      area_(current.area),
      entryCurrency_(current.inputs.entryCurrency)
{
    setObjectName(QStringLiteral("TSplittform"));
    setWindowTitle(QStringLiteral("Splittbuchen"));
    QString error;
    // Without settings no engine is made. The store button and the currency switch then stay
    // disabled, and the window can only show.
    settings_ = readPostingSettings(context_.state, &error);
    if (settings_) {
        // The book currency's short name is appended to the total label and the account balances.
        // It stays empty if the currency is not found.
        if (const Currency* c = settings_->currencies.find(settings_->bookCurrency))
            currency_ = c->kurzbezeichnung.trimmed();
        engine_ = std::make_unique<PostingEngine>(database(), *settings_, context_.ui, hooks_, context_.clock, hints_);
        // 0 is the book currency, as the posting window hands it over.
        if (entryCurrency_ == 0)
            entryCurrency_ = settings_->bookCurrency;
        // The other currency is the one the switch swaps in. Entering in the book currency makes
        // it the settings' other currency, and entering in a foreign currency makes it the book
        // currency.
        otherCurrency_ =
            entryCurrency_ == settings_->bookCurrency ? settings_->otherCurrency : settings_->bookCurrency;
    }
    // Only an unsaved posting that already carries an account or a text is taken over. A blank
    // mask in the posting window opens an empty group.
    const bool copyFirst = !current.posting.isStored()
                           && (current.posting.soll || current.posting.haben
                               || !current.posting.buchungstext.trimmed().isEmpty());
    // A settings error skips opening the group, so the same error text is shown below and the
    // window falls back to an empty group.
    if (error.isEmpty())
        group_ = SplitGroup::open(database(), current.posting.isStored() ? current.posting.splittnummer : 0, &error);
    if (!group_) {
        context_.ui.error(error);
        group_ = SplitGroup(); // an empty window that stores nothing
    }
    buildWidgets();
    if (copyFirst) {
        // The posting window's new posting becomes the first line, open for completion.
        group_->takeSideFrom(current.posting);
        // The group's total starts as the posting window's entered amount, rounded to cents.
        group_->setTotal(current.inputs.enteredAmount().round(2));
        StoreRequest first = current;
        // The copied posting already carries the group's number, so storing it joins this group.
        first.posting.splittnummer = group_->number();
        base_ = first.posting;
        // editing_ 0 marks the line as new, so storeLine stores it rather than changing a stored
        // posting.
        editing_ = 0;
        showSide();
        showLine(first);
    } else {
        showSide();
        startNewLine();
    }
    // An empty new group shows an empty total field, while a copied first line or stored lines
    // show the group's total.
    total_->setText(group_->lineCount() || copyFirst ? fieldAmountText(group_->total(), 2) : QString());
    fillList();
    showRemainder();
    placeWindow();
    // Storing needs both an engine and a group with a positive number.
    store_->setEnabled(engine_ != nullptr && group_->number() > 0);
}

TSplittform::~TSplittform() = default;

void TSplittform::buildWidgets()
{
    habensplitt_ = named(new QRadioButton(QStringLiteral("Habensplitt"), this), "RB_Habensplitt");
    sollsplitt_ = named(new QRadioButton(QStringLiteral("Sollsplitt"), this), "RB_Sollsplitt");
    const auto chooseSide = [this](FixedSide side) {
        // Once the group no longer allows switching sides, the click does nothing and showSide is
        // not called. The radio buttons can then disagree with the group until the next showSide.
        if (!group_->canSwitchSide())
            return;
        group_->setFixedSide(side);
        showSide();
    };
    // Habensplitt fixes the Debit side and Sollsplitt the Credit side. The fixed field then holds
    // the debit or the credit account accordingly.
    connect(habensplitt_, &QRadioButton::clicked, this, [chooseSide] { chooseSide(FixedSide::Debit); });
    connect(sollsplitt_, &QRadioButton::clicked, this, [chooseSide] { chooseSide(FixedSide::Credit); });

    total_ = named(new QLineEdit(this), "Gesamt");
    totalLabel_ = new QLabel(QStringLiteral("Gesamtbetrag (") + currency_ + QLatin1Char(')'), this);
    totalLabel_->setBuddy(total_);
    // textEdited fires only on typing, not on the setText calls below, so each keystroke updates
    // the group's total and remainder without feedback loops.
    connect(total_, &QLineEdit::textEdited, this, [this](const QString& t) {
        group_->setTotal(Amount::fromText(t).round(2));
        showRemainder();
    });
    connect(total_, &QLineEdit::editingFinished, this,
            [this] { total_->setText(fieldAmountText(group_->total(), 2)); });
    rest_ = named(new QLabel(this), "Lb_Rest");
    rest_->setMinimumWidth(110);
    rest_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    range_ = named(new QComboBox(this), "CB_Nummer", QStringLiteral("Belegnummernkreis"));
    QString error;
    // The default range is ensured before the active ranges are listed. A failure is reported, and
    // the window goes on with whatever ranges can be read.
    if (!ensureDefaultRange(database(), &error))
        context_.ui.error(error);
    range_->addItems(activeRangeNames(database(), &error).value_or(QStringList()));
    number_ = named(new QLineEdit(this), "DBEdit3");
    date_ = named(new QLineEdit(this), "DateEdit1", QStringLiteral("Belegdatum bzw. Buchungsdatum"));
    date_->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    fixed_ = named(new QLineEdit(this), "TSoll");
    line_ = named(new QLineEdit(this), "THaben");
    fixedLabel_ = new QLabel(this);
    lineLabel_ = new QLabel(this);
    fixedName_ = named(new QLabel(this), "Lb_Soll");
    lineName_ = named(new QLabel(this), "Lb_Haben");
    text_ = named(new QComboBox(this), "TText");
    text_->setEditable(true);
    text_->setInsertPolicy(QComboBox::NoInsert);
    text_->addItems(postingTextChoices(database()));
    // No text is preselected, so a new line starts with an empty posting text.
    text_->setCurrentIndex(-1);
    amount_ = named(new QLineEdit(this), "Betrag", QStringLiteral("Betrag (Höhe) der Buchung"));
    mode_ = named(new QComboBox(this), "CB_Br_Ne");
    mode_->addItems({QStringLiteral("Bruttobetrag"), QStringLiteral("Nettobetrag"), QStringLiteral("reine Steuer")});
    vat_ = named(new QComboBox(this), "CB_MwSt", QStringLiteral("wählen Sie hier den richtigen MwSt-Setuersatz aus"));
    for (const VatKey& k : readVatKeys(database()))
        vat_->addItem(k.name, k.number);
    cost1_ = named(new QLineEdit(this), "DB_Kosten1");
    cost2_ = named(new QLineEdit(this), "DB_Kosten2");

    // Leaving a field that numbers come from: the proposal of the range, the
    // account's name and balance, the key the accounts preselect.
    connect(range_, &QComboBox::activated, this, [this] {
        // The typed number belongs to the old range, so it is cleared and the new range's next
        // number is offered as the placeholder.
        number_->clear();
        showNumberProposal();
    });
    // The name and balance follow every change, including text set by showLine. The side flag only
    // chooses the wording for an unknown account.
    connect(fixed_, &QLineEdit::textChanged, this, [this] { showAccount(fixed_, fixedName_, group_->fixedSide() == FixedSide::Debit); });
    connect(line_, &QLineEdit::textChanged, this, [this] { showAccount(line_, lineName_, group_->fixedSide() != FixedSide::Debit); });
    for (QLineEdit* e : {fixed_, line_}) {
        // Leaving a field: the key the accounts preselect and the open items to settle.
        e->installEventFilter(this);
        // Only typing marks the key as pending. Loading a line with setText does not, so a shown
        // line keeps its stored key.
        connect(e, &QLineEdit::textEdited, this, [this] { keyPending_ = true; });
        acceptAccountDrops(e);
    }
    fixedSearch_ = accountSearchButton(context_, fixed_, "SB_KontenSoll", this);
    lineSearch_ = accountSearchButton(context_, line_, "SB_KontenHaben", this);

    // The entry mode: the combo and the buttons "B", "N", "S" (the chosen one raised).
    gross_ = named(new QToolButton(this), "SB_Brutto", QStringLiteral("Bruttobetrag"));
    net_ = named(new QToolButton(this), "SB_Netto", QStringLiteral("Nettobetrag"));
    tax_ = named(new QToolButton(this), "SB_Steuer", QStringLiteral("reine Steuer"));
    int modeIndex = 0;
    for (QToolButton* b : {gross_, net_, tax_}) {
        // The buttons B, N and S carry the indices 0, 1 and 2, the same order as the combo's
        // entries. modeIndex is captured by value, so each button sets its own index.
        b->setText(QStringList{QStringLiteral("B"), QStringLiteral("N"), QStringLiteral("S")}[modeIndex]);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, modeIndex] {
            mode_->setCurrentIndex(modeIndex);
            showEntryMode();
        });
        ++modeIndex;
    }
    // Choosing in the combo also updates which of the three buttons is checked.
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { showEntryMode(); });
    for (QComboBox* c : {mode_, vat_})
        c->installEventFilter(this); // Enter moves to the amount

    entryCurrencyLabel_ = named(new QLabel(this), "Label10");
    currencySwitch_ = named(new QToolButton(this), "SB_Waehrung", QStringLiteral("umschalten zwischen Landeswährung und Euro"));
    currencySwitch_->setText(QStringLiteral("Währung umschalten"));
    currencySwitch_->setFocusPolicy(Qt::NoFocus);
    // The switch only works when the settings name another currency.
    currencySwitch_->setEnabled(settings_ && settings_->otherCurrency > 0);
    connect(currencySwitch_, &QToolButton::clicked, this, [this] { switchCurrency(); });

    store_ = button(this, "BT_Buchen", QStringLiteral("&Buchen"));
    store_->setDefault(true);
    auto* discard = button(this, "BT_Verwerfen", QStringLiteral("Buchung &verwerfen"));
    auto* remove = button(this, "BT_Loeschen", QStringLiteral("Buchung l&öschen"));
    auto* copy = button(this, "BT_Kopieren", QStringLiteral("&Kopieren"), QStringLiteral("kopiert die aktuelle Buchung"));
    auto* clearCosts = button(this, "BT_KostenLeeren", QStringLiteral("Kostenstelle leeren"));
    auto* settle = button(this, "BT_OPAusgleich", QStringLiteral("OP-Ausgleich"));
    auto* discount = button(this, "BT_Skonto", QStringLiteral("Skontorechner"));
    auto* end = button(this, "BT_Ende", QStringLiteral("Buchungsende"));
    connect(store_, &QPushButton::clicked, this, [this] { storeLine(); });
    connect(discard, &QPushButton::clicked, this, [this] { startNewLine(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(copy, &QPushButton::clicked, this, [this] { copyLine(); });
    connect(clearCosts, &QPushButton::clicked, this, [this] {
        cost1_->clear();
        cost2_->clear();
    });
    connect(end, &QPushButton::clicked, this, [this] { finish(); });
    connect(settle, &QPushButton::clicked, this, [this] { pickOpenItemFor(0); });
    connect(discount, &QPushButton::clicked, this, [this] { discountCalculator(); });

    list_ = named(new PostingRowsTable(postingColumns(), this), "DBGrid1");
    // Clicking a stored line loads it into the mask for changing.
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { chooseLine(row); });

    // Layout: side and amounts on top, the mask, its buttons, the group's lines.
    auto* top = new QHBoxLayout;
    top->addWidget(habensplitt_);
    top->addWidget(sollsplitt_);
    top->addSpacing(24);
    top->addWidget(totalLabel_);
    top->addWidget(total_);
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("Restbetrag:"), this));
    top->addWidget(rest_);
    top->addStretch(1);

    auto* mask = new QGridLayout;
    const auto caption = [this](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, this);
        l->setBuddy(buddy);
        return l;
    };
    mask->addWidget(caption(QStringLiteral("Belegnummernkreis"), range_), 0, 0);
    mask->addWidget(caption(QStringLiteral("Belegnummer"), number_), 0, 1);
    mask->addWidget(caption(QStringLiteral("Datum"), date_), 0, 2);
    mask->addWidget(fixedLabel_, 0, 3);
    mask->addWidget(lineLabel_, 0, 4);
    mask->addWidget(caption(QStringLiteral("Buchungstext"), text_), 0, 5);
    mask->addWidget(range_, 1, 0);
    mask->addWidget(number_, 1, 1);
    mask->addWidget(date_, 1, 2);
    const auto withButton = [](QWidget* field, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(field);
        h->addWidget(b);
        return h;
    };
    mask->addLayout(withButton(fixed_, fixedSearch_), 1, 3);
    mask->addLayout(withButton(line_, lineSearch_), 1, 4);
    mask->addWidget(text_, 1, 5, 1, 3);
    mask->addWidget(fixedName_, 2, 3);
    mask->addWidget(lineName_, 2, 4);
    mask->addWidget(caption(QStringLiteral("Betrag"), amount_), 3, 0);
    mask->addWidget(caption(QStringLiteral("Eingabeart"), mode_), 3, 1);
    mask->addWidget(caption(QStringLiteral("MwSt-Satz"), vat_), 3, 2);
    mask->addWidget(caption(QStringLiteral("Kostenstelle"), cost1_), 3, 3);
    mask->addWidget(caption(QStringLiteral("Kostenträger"), cost2_), 3, 4);
    auto* amountCell = withButton(amount_, entryCurrencyLabel_);
    auto* modeCell = new QHBoxLayout;
    modeCell->setSpacing(1);
    for (QToolButton* b : {gross_, net_, tax_})
        modeCell->addWidget(b);
    modeCell->addWidget(mode_, 1);
    mask->addLayout(amountCell, 4, 0);
    mask->addLayout(modeCell, 4, 1);
    mask->addWidget(vat_, 4, 2);
    mask->addWidget(currencySwitch_, 4, 5, Qt::AlignLeft);
    mask->addWidget(cost1_, 4, 3);
    mask->addWidget(cost2_, 4, 4);
    mask->setColumnStretch(5, 1);
    for (QLabel* l : {fixedName_, lineName_}) {
        l->setMinimumWidth(160);
        l->setWordWrap(false);
    }

    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {store_, discard, remove, copy, settle, discount, clearCosts})
        actions->addWidget(b);
    actions->addStretch(1);
    actions->addWidget(end);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(mask);
    v->addLayout(actions);
    v->addWidget(list_, 1);

    setTabOrder(habensplitt_, sollsplitt_);
    QWidget* previous = sollsplitt_;
    // The tab order follows the mask from the total through the accounts and amounts to the
    // buttons and the list.
    for (QWidget* w : std::initializer_list<QWidget*>{total_, range_, number_, date_, fixed_, line_, text_, amount_,
                                                      mode_, vat_, cost1_, cost2_, store_, discard, remove, copy,
                                                      settle, discount, clearCosts, end, list_}) {
        setTabOrder(previous, w);
        previous = w;
    }
    EnterAsNext::install(this);
    // The window's own filter runs before EnterAsNext: Enter in the mode and key combos goes to the amount,
    // Enter in the amount past them to the cost centres and on to "&Buchen".
    for (QWidget* w : std::initializer_list<QWidget*>{mode_, vat_, amount_}) {
        // Qt runs the most recently installed filter first, so removing and reinstalling puts this
        // window's filter in front of any installed on these widgets in the meantime.
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
    // The amount's currency label starts with the entry currency the posting window handed over.
    showEntryCurrency();
}

// A field's account as the posting window reads it: a number, or the one
// account with that exact name; 0 for a name that names none or several.
qint64 TSplittform::accountIn(const QLineEdit* field)
{
    const TypedAccount account = resolveTypedAccount(database(), field->text());
    // A refused name gives 0, so the posting sees no account.
    return account.refused() ? 0 : account.number;
}

qint64 TSplittform::fixedAccount()
{
    return accountIn(fixed_);
}

qint64 TSplittform::lineAccount()
{
    return accountIn(line_);
}

void TSplittform::showSide()
{
    // The labels swap with the side, so the fixed field is named after the side the group holds
    // fixed.
    const bool debitFixed = group_->fixedSide() == FixedSide::Debit;
    habensplitt_->setChecked(debitFixed);
    sollsplitt_->setChecked(!debitFixed);
    fixedLabel_->setText(debitFixed ? QStringLiteral("Sollkonto") : QStringLiteral("Habenkonto"));
    lineLabel_->setText(debitFixed ? QStringLiteral("Habenkonto") : QStringLiteral("Sollkonto"));
    fixedLabel_->setBuddy(fixed_);
    lineLabel_->setBuddy(line_);
    // The fixed field shows debit wording exactly when the debit side is fixed, and the line field
    // the opposite.
    showAccount(fixed_, fixedName_, debitFixed);
    showAccount(line_, lineName_, !debitFixed);
}

void TSplittform::showAccount(QLineEdit* field, QLabel* label, bool debit)
{
    const std::optional<MaskAccount> a = lookUpMaskAccount(database(), field->text());
    // A known account shows its name and balance, and an unknown one the side's unknown-account
    // text with a zero balance.
    if (a)
        label->setText(a->name + QStringLiteral("  ") + amountText(2, a->saldo.toDouble()) + QLatin1Char(' ') + currency_);
    else
        label->setText((debit ? QStringLiteral("unbekanntes Sollkonto") : QStringLiteral("unbekanntes Habenkonto"))
                       + QStringLiteral("  ") + amountText(2, 0) + QLatin1Char(' ') + currency_);
}

bool TSplittform::preselectKey()
{
    // Only runs after the user typed in an account field, so keys set by hand or loaded with a
    // line are left alone.
    if (!keyPending_)
        return false;
    keyPending_ = false;
    const bool debitFixed = group_->fixedSide() == FixedSide::Debit;
    // The fixed and line accounts become debit and credit according to the fixed side.
    const qint64 soll = debitFixed ? fixedAccount() : lineAccount();
    const qint64 haben = debitFixed ? lineAccount() : fixedAccount();
    // storeLine stops when this returns true, so the user sees a freshly preselected key before it
    // is stored.
    return showPreselectedKey(vat_, database(), context_.state.withoutVat(), soll, haben);
}

void TSplittform::showLine(const StoreRequest& r)
{
    // Loading a line is not typing, so no key preselection is left pending from the previous line.
    keyPending_ = false;
    const PostingRecord& p = r.posting;
    const bool debitFixed = group_->fixedSide() == FixedSide::Debit;
    number_->setText(p.buchungsnummer);
    // The posting window hands its date over as stored (ISO); the field
    // shows every date the German way, and keeps a text it cannot read.
    const QDate handed = readDateText(r.inputs.dateText);
    // With no handed date text, the posting's date is shown. A readable text is shown as
    // dd.MM.yyyy, and an unreadable one is kept as typed so the user can correct it.
    date_->setText(r.inputs.dateText.isEmpty() ? dateText(p.datum)
                   : handed.isValid()          ? dateText(handed)
                                               : r.inputs.dateText);
    // A range name not in the combo leaves the current range selected.
    if (!r.inputs.rangeName.isNull() && range_->findText(r.inputs.rangeName) >= 0)
        range_->setCurrentIndex(range_->findText(r.inputs.rangeName));
    fixed_->setText(accountText(debitFixed ? p.soll : p.haben));
    line_->setText(accountText(debitFixed ? p.haben : p.soll));
    text_->setCurrentText(p.buchungstext);
    amount_->setText(r.inputs.amountFieldText());
    mode_->setCurrentIndex(int(r.inputs.mode));
    // An unknown key falls back to the first entry rather than leaving the combo empty.
    vat_->setCurrentIndex(std::max(0, vat_->findData(r.inputs.vatKey)));
    cost1_->setText(p.kosten1);
    cost2_->setText(p.kosten2);
    // Only the first line may set the fixed account and the side. Later lines take both from the
    // group, so those widgets are disabled.
    const bool first = group_->lineCount() == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{fixed_, fixedSearch_, habensplitt_, sollsplitt_})
        w->setEnabled(first);
    showNumberProposal();
    showEntryMode();
}

void TSplittform::showNumberProposal()
{
    // A typed number needs no proposal, so the placeholder is removed.
    if (!number_->text().trimmed().isEmpty()) {
        number_->setPlaceholderText({});
        return;
    }
    QString error;
    const QString next = nextDocumentNumber(database(), range_->currentText(), &error);
    // An empty proposal is reported only together with an error text, since a range may simply
    // offer none.
    if (next.isEmpty() && !error.isEmpty())
        context_.ui.error(error);
    number_->setPlaceholderText(next);
}

void TSplittform::startNewLine()
{
    // editing_ and picked_ are reset, so the new line neither changes a stored posting nor settles
    // an earlier pick.
    editing_ = 0;
    picked_ = 0;
    // The new line starts from the group's template, which carries the group's number and fixed
    // account as the group sets them.
    base_ = group_->newLine();
    StoreRequest r;
    r.posting = base_;
    r.inputs.vatKey = base_.mwst.value_or(0);
    r.inputs.rangeName = range_->currentText();
    showLine(r);
    list_->clearSelection();
    (group_->lineCount() ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(range_))->setFocus();
}

void TSplittform::chooseLine(int row)
{
    // A row outside the group's lines, such as one of an outdated list, is ignored.
    if (row < 0 || row >= group_->lineCount())
        return;
    const PostingRecord& stored = group_->lines()[row];
    // Storing this line changes the posting with this number instead of adding one.
    editing_ = stored.buchNr;
    picked_ = 0;
    base_ = stored;
    // changeRequestOf turns the stored posting back into mask inputs. The range stays the one
    // currently chosen.
    StoreRequest r = changeRequestOf(stored);
    r.inputs.rangeName = range_->currentText();
    showLine(r);
}

void TSplittform::copyLine()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= group_->lineCount())
        return;
    // As the posting window copies: a new line of the group without its
    // document number, open item and due date.
    StoreRequest r = changeRequestOf(group_->lines()[row]);
    // Number 0 makes the copy a new posting when stored.
    r.posting.buchNr = 0;
    r.posting.buchungsnummer.clear();
    r.posting.offen = 0;
    r.posting.termin = QDate();
    r.inputs.rangeName = range_->currentText();
    editing_ = 0;
    picked_ = 0;
    base_ = r.posting;
    showLine(r);
    list_->clearSelection();
    // The amount gets the focus, since that is what usually differs in a copied line.
    amount_->setFocus();
}

bool TSplittform::storeLine()
{
    // Without an engine or a group number there is nothing to store into.
    if (!engine_ || group_->number() <= 0)
        return false;
    const bool debitFixed = group_->fixedSide() == FixedSide::Debit;
    // A typed name that names no account or several stores nothing.
    for (QLineEdit* field : {fixed_, line_}) {
        const TypedAccount account = resolveTypedAccount(database(), field->text());
        if (!account.refused())
            continue;
        // The fixed field is the debit field when the debit side is fixed; otherwise the line
        // field is.
        const bool debit = (field == fixed_) == debitFixed;
        // A failed lookup shows its error, and a name that matches no account or several gives a
        // warning naming the side.
        if (account.status == TypedAccount::Status::Failed)
            context_.ui.error(account.error);
        else
            context_.ui.warning(
                typedAccountRefusal(debit ? kDebitAccountLabel : kCreditAccountLabel, field->text(), account));
        return false;
    }
    // A key the accounts just preselected is shown before it is stored.
    if (preselectKey())
        return false;
    // Starting from base_ keeps the fields the mask does not show, such as the group's number and
    // the original posting's data.
    PostingRecord line = base_;
    line.buchNr = editing_;
    line.buchungsnummer = number_->text().trimmed();
    line.soll = debitFixed ? fixedAccount() : lineAccount();
    line.haben = debitFixed ? lineAccount() : fixedAccount();
    line.buchungstext = text_->currentText();
    line.kosten1 = cost1_->text().trimmed();
    line.kosten2 = cost2_->text().trimmed();
    CheckInputs in;
    in.amountText = amount_->text().trimmed();
    in.mode = EntryMode(mode_->currentIndex());
    // The list's row becomes the key's number here: the check knows keys
    // only by number.
    in.vatKey = vat_->currentData().toInt();
    in.rangeName = range_->currentText();
    in.dateText = date_->text().trimmed();
    // The book currency is handed on as 0, the same way the posting window hands it over.
    in.entryCurrency = settings_ && entryCurrency_ == settings_->bookCurrency ? 0 : entryCurrency_;
    StoreRequest request = group_->lineRequest(line, in, area_);
    // storedAsShown is set only when changing a stored line, with the record as it was loaded.
    if (editing_ > 0 && base_.buchNr == editing_)
        request.storedAsShown = base_;
    // A line that pays a picked item settles it, as a payment in the posting window does.
    request.pickedOpenItem = picked_;
    // A false result stops the store. A true one has put the settlement callback onto the request
    // for the engine.
    if (picked_ > 0 && !runSettlementWindow(context_, this, request))
        return false;
    const StoreResult result = engine_->store(request);
    showHints();
    if (result.status == StoreStatus::Failed)
        context_.ui.error(result.error);
    // A cancelled store ends silently, and only a failure shows an error.
    if (result.status != StoreStatus::Stored)
        return false;
    // The stored posting is adopted first. groupChanged then reloads the whole group from the
    // database anyway.
    group_->adopt(result.posting);
    groupChanged();
    line_->setFocus();
    return true;
}

bool TSplittform::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == fixed_ || watched == line_)) {
        // A focus that only goes to another window (a search, a question) does not leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            leftAccountField(static_cast<QLineEdit*>(watched));
    } else if (event->type() == QEvent::KeyPress && watched == amount_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the amount jumps to the first cost field and is consumed, so EnterAsNext does
        // not also move on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cost1_->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && (watched == mode_ || watched == vat_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // While the popup list is open, Enter still chooses an entry in the combo.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !static_cast<QComboBox*>(watched)->view()->isVisible()) {
            amount_->setFocus(Qt::TabFocusReason);
            amount_->selectAll();
            return true;
        }
    }
    // All other events go on to the base class's handling.
    return ConnectedWindow<QDialog>::eventFilter(watched, event);
}

void TSplittform::leftAccountField(QLineEdit* field)
{
    // A focus-out during a pick, or from the disabled fixed field, offers no further pick.
    if (picking_ || !field->isEnabled())
        return;
    // Left for "&Buchen": the store preselects first and shows a changed key before storing it.
    if (QApplication::focusWidget() != store_)
        preselectKey();
    // The field's side is worked out the same way as in storeLine.
    const bool debitFixed = group_->fixedSide() == FixedSide::Debit;
    const std::optional<MaskAccount> account = lookUpMaskAccount(database(), field->text());
    if (!account)
        return;
    const bool debitSide = (field == fixed_) == debitFixed;
    // Whether an account offers open items is decided by its top level and its side.
    if (!offersOpenItemPick(account->ebene0, debitSide))
        return;
    pickOpenItemFor(account->number);
    // The focus change is put off with a zero timer, so it runs after the current focus-out has
    // been handled.
    if (field == line_ && picked_ > 0)
        // After a pick the user goes on with the amount, as in the posting window.
        QTimer::singleShot(0, this, [this] {
            // A missing text takes the focus first; otherwise the amount does.
            QWidget* next = text_->currentText().trimmed().isEmpty() ? static_cast<QWidget*>(text_) : amount_;
            next->setFocus(Qt::TabFocusReason);
        });
}

// The open-item list in its pick mode (account 0: every item, "OP-Ausgleich").
// A picked item fills text and amount; the line's store then settles it.
void TSplittform::pickOpenItemFor(qint64 account)
{
    // picking_ is kept up around the modal pick list, so focus-outs caused by opening it do not
    // start another pick.
    picking_ = true;
    const std::optional<qint64> chosen = pickOpenItem(context_, this, account);
    picking_ = false;
    // A cancelled pick or a non-positive number leaves the mask and picked_ as they were.
    if (!chosen || *chosen <= 0)
        return;
    const std::optional<OpenItem> item = openitemtable::read(database(), *chosen);
    if (!item)
        return;
    text_->setCurrentText(item->bezeichnung);
    // The amount is the item's open amount, so storing the line as filled pays the item in full.
    amount_->setText(fieldAmountText(item->offen, 2));
    // storeLine sends this item as the one to settle. startNewLine, chooseLine and copyLine clear
    // it again.
    picked_ = *chosen;
}

void TSplittform::showEntryMode()
{
    const int mode = mode_->currentIndex();
    // Exactly one of the three buttons is checked, the one matching the combo.
    gross_->setChecked(mode == 0);
    net_->setChecked(mode == 1);
    tax_->setChecked(mode == 2);
}

void TSplittform::showEntryCurrency()
{
    const Currency* c = settings_ ? settings_->currencies.find(entryCurrency_) : nullptr;
    // A currency not in the settings shows the book currency's short name.
    entryCurrencyLabel_->setText(c ? c->kurzbezeichnung.trimmed() : currency_);
}

// "Währung umschalten": entry and other currency swap, the typed amount is
// converted into the new entry currency.
void TSplittform::switchCurrency()
{
    // Without another currency there is nothing to switch to.
    if (!settings_ || otherCurrency_ <= 0)
        return;
    const QString typed = amount_->text().trimmed();
    // The typed amount is converted from the current entry currency into the other one before the
    // two swap places.
    const Conversion c = convertCurrency(settings_->currencies, settings_->euroCurrency, entryCurrency_, otherCurrency_,
                                         Amount::fromText(typed));
    std::swap(entryCurrency_, otherCurrency_);
    // An empty amount stays empty, but the currencies swap all the same.
    if (!typed.isEmpty())
        amount_->setText(fieldAmountText(c.amount.round(2), 2));
    showEntryCurrency();
}

void TSplittform::discountCalculator()
{
    const Amount typed = Amount::fromText(amount_->text());
    Skontorechner calc(typed, this);
    const bool ok = calc.exec() == QDialog::Accepted;
    // Cancelling the calculator still rewrites the typed amount, rounded to two places.
    amount_->setText(fieldAmountText(ok ? calc.result() : typed.round(2), 2));
    amount_->setFocus();
}

bool TSplittform::deleteLine()
{
    const int row = list_->currentRow();
    // Needs an engine and a current row that is one of the group's lines.
    if (!engine_ || row < 0 || row >= group_->lineCount())
        return false;
    // The line is removed by its posting number through the engine, which collects any hints shown
    // next.
    const DeleteResult result = engine_->remove(group_->lines()[row].buchNr);
    showHints();
    if (result.status == DeleteStatus::Failed)
        context_.ui.error(result.error);
    if (result.status != DeleteStatus::Deleted)
        return false;
    groupChanged();
    return true;
}

// After a line was stored or deleted: the group as stored now, its
// remainder, a new line, and the balances beside the accounts.
void TSplittform::groupChanged()
{
    // A failed reload is reported, and the window then refreshes from whatever the group still
    // holds.
    QString error;
    if (!group_->reload(database(), &error))
        context_.ui.error(error);
    fillList();
    showRemainder();
    // A new line is started after every store or delete. showSide then refreshes both account
    // names and balances.
    startNewLine();
    showSide();
    // Other windows are told that postings, open items and account balances have changed.
    booksChanges().announce(BooksChanges::Postings | BooksChanges::OpenItems | BooksChanges::Accounts, this);
}

bool TSplittform::finish()
{
    // A second call after a successful close returns at once, without closing the group again.
    if (closing_)
        return true;
    QString error;
    // A group without a number has nothing to close. A refused close keeps the window open.
    if (group_->number() > 0 && !closeSplitGroup(database(), *group_, context_.ui, &error)) {
        if (!error.isEmpty())
            context_.ui.error(error);
        // Another workstation changed the group: the window shows it as it is now.
        if (error == kSplitGroupChangedMeanwhile)
            groupChanged();
        return false;
    }
    // The placement is saved only when the window really closes.
    writePlacement();
    closing_ = true;
    QDialog::accept();
    return true;
}

void TSplittform::reject()
{
    // Escape also goes through finish, so the window cannot close without closing the group.
    finish();
}

void TSplittform::closeEvent(QCloseEvent* e)
{
    // A refused finish keeps the window open.
    if (!finish())
        e->ignore();
}

void TSplittform::fillList()
{
    // The list shows the group's lines as currently held in memory.
    list_->showRows(group_->lines());
}

void TSplittform::showRemainder()
{
    // The remainder comes from the group, so it follows the total and the stored lines.
    rest_->setText(amountText(2, group_->remainder().toDouble()));
}

void TSplittform::showHints()
{
    // The engine collects its hints in hints_. They are shown together as one warning after each
    // store or delete and then cleared, so none is shown twice.
    if (!hints_.isEmpty())
        context_.ui.inform(Question::Kind::Warning, QStringLiteral("Hinweisfenster"),
                           hints_.lines().join(QLatin1Char('\n')));
    hints_.clear();
}

void TSplittform::placeWindow()
{
    // The saved placement is used, and the posting window's maximised state is passed along with
    // it.
    gui::placeWindow(this, readWindowPlacement(context_.settings, kPlacementSection, kPlacementDefaults,
                                               context_.state.posting.maximised));
}

void TSplittform::writePlacement()
{
    writeWindowPlacement(context_.settings, kPlacementSection, currentPlacement(this));
}

void openSplitWindow(const PostingWindowsContext& context, QWidget* parent, const StoreRequest& current)
{
    // The window is modal. Its result is not used, since every store happens inside the window.
    TSplittform window(context, current, parent);
    window.exec();
}

} // namespace kx::gui
