/*
 * Drives the posting entry window in one of three modes, batch, dialog or cash book, each with an
 * entry mask above or below a filtered list of the year's postings. The constructor reads the
 * engine's settings and VAT keys from its own connection. It then builds the actions, the mask and
 * the list in that order, because the mask's tool buttons and clear buttons take their actions
 * from actions_. Links to other windows arrive later through setLinks, which re-evaluates which
 * actions are enabled. Changes to the list's sort, search text and dates are gathered by a 300 ms
 * timer before the filter runs, and each mode keeps its own window placement and sort in the
 * settings, written on every close.
 */
#include "tbuchen.h"
#include "tbuchen_parts.h"

#include "accountfield.h"
#include "bookschanges.h"
#include "postinglistmodel.h"
#include "skontorechner.h"
#include "tbu_suche.h"

#include "accounts/tkonten_suche.h"

#include "accounts/costcentres.h"
#include "accounts/postingtexts.h"
#include "books/companystate.h"
#include "common/clock.h"
#include "common/errorlist.h"
#include "common/numbers.h"
#include "common/plausibledates.h"
#include "common/userquestions.h"
#include "common/windowplacing.h"
#include "posting/amountpreview.h"
#include "posting/currencyconversion.h"
#include "posting/documentnumbers.h"
#include "posting/keypreselection.h"
#include "posting/numberranges.h"
#include "posting/openitem.h"
#include "posting/openitemforposting.h"
#include "posting/postingtable.h"
#include "posting/storerequests.h"
#include "store/settingsstore.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

using namespace tbuchen_parts;

// lastEntry() hands out a reference; assigning a default LastEntry empties what it remembers.
void TBuchen::forgetLastEntry()
{
    lastEntry() = LastEntry{};
}

// Any mode other than Dialog or CashBook is treated as Batch, and the cash account is kept only in
// cash-book mode, else 0; a Batch window given account 1000 keeps cashAccount_ at 0.
TBuchen::TBuchen(const PostingWindowsContext& context, int mode, qint64 cashAccount, const QString& cashText,
                 QWidget* parent)
    : ConnectedWindow(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent),
      ctx_(context),
      mode_(mode == Dialog || mode == CashBook ? mode : Batch),
      cashAccount_(mode == CashBook ? cashAccount : 0),
      cashRange_(cashBookRangeOf(cashText))
{
    setObjectName(QStringLiteral("TBuchen"));
    // The window is not deleted when closed; closeEvent still writes its placement, and the object
    // lives on for its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QString error;
    // When the settings cannot be read the error is shown and settings_ keeps its defaults; the
    // window opens anyway.
    if (auto s = readPostingSettings(ctx_.state, &error))
        settings_ = *s;
    else
        ctx_.ui.error(error);
    keys_ = readVatKeys(database());
    // Entry starts in the book currency; otherCurrency_ holds the alternative from the same
    // settings.
    entryCurrency_ = settings_.bookCurrency;
    otherCurrency_ = settings_.otherCurrency;
    // The stored option says whether the table sits below, so the mask is below exactly when it is
    // false.
    maskBelow_ = !ctx_.state.posting.tableBelow;

    // Order matters: buildMask looks up actions by name in actions_, and placeMask and
    // applyModeLayout below need the mask and the list panel built.
    buildActions();
    buildMask();
    buildList();
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The mask's buttons carry store, discard and new record; the cursor
    // actions sit in the list's context menu.
    for (const char* name : {"Action_GetNummer", "Action_Kopieren", "Action_BuchungStornieren", "Action_Suchen",
                             "Action_SkontoRechner", "Action_Marco", "Action_Buchungsende"})
        toolbar->addAction(actions_.value(QString::fromLatin1(name)));
    layout_->addWidget(toolbar);
    placeMask();
    applyModeLayout();
    // fillChoices fills cbNummer_ with the active ranges before the cash-book branch below looks
    // the account's range up in it.
    fillChoices();

    if (mode_ == Dialog)
        setWindowTitle(QStringLiteral("Dialogbuchen"));
    else if (mode_ == CashBook) {
        // The title uses the account's name from the database and falls back to the name carried
        // in cashText when the account is not found.
        const auto account = lookUpMaskAccount(database(), QString::number(cashAccount_));
        setWindowTitle(QStringLiteral("Einnahme/Ausgabe Buchen für ") + QString::number(cashAccount_) + QLatin1Char(' ')
                       + (account ? account->name : cashBookNameOf(cashText)));
        // The account's range may not be in Belegnr yet: the first proposal appends it.
        if (!cashRange_.isEmpty() && cbNummer_->findText(cashRange_) < 0)
            cbNummer_->addItem(cashRange_);
        // When the range is not in the box, findText gives -1 and max picks index 0, the first
        // range.
        cbNummer_->setCurrentIndex(std::max(cbNummer_->findText(cashRange_), 0));
    } else
        setWindowTitle(QStringLiteral("Stapelbuchen"));

    // Placement comes first so the list is filled in this mode's stored sort order.
    readPlacement();
    // The filter runs at once here rather than through the timer, so the list is filled when the
    // window shows.
    applyListFilter();
    // A new filter of the list starts no entry in the dialog area (the list
    // is not its cursor there), but the window opens ready to type into.
    if (mode_ == Dialog)
        startNewRecord();
    // Changes to postings, open items or accounts made in other windows reach
    // booksChangedElsewhere.
    followBooksChanges(this, BooksChanges::Postings | BooksChanges::OpenItems | BooksChanges::Accounts,
                       [this] { booksChangedElsewhere(); });
}

void TBuchen::setLinks(const PostingWindowLinks& links)
{
    links_ = links;
    // updateActions runs again so the enabled state follows the new links.
    updateActions();
}

// ---------------------------------------------------------------- building

void TBuchen::buildActions()
{
    // Creates an action, registers it in actions_ under its object name for later lookups and adds
    // it to the window so its shortcut works there; it returns the action so callers can adjust
    // it.
    const auto add = [this](const char* name, const QString& caption, auto slot, const QString& hint = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        actions_.insert(a->objectName(), a);
        addAction(a);
        return a;
    };
    add("Action_Buchen", QStringLiteral("&Buchen"), [this] { store(); });
    // The list's Übernehmen stores the mask's record exactly like Buchen.
    add("DataSetPost1", QStringLiteral("Überneh&men"), [this] { store(); });
    add("Action_Verwerfen", QStringLiteral("Buchung &verwerfen"), [this] { discard(); });
    add("Action_BuchungEinfuegen", QStringLiteral("neue Buchung"), [this] { startNewRecord(); });
    // close() runs closeEvent, which saves the placement.
    add("Action_Buchungsende", QStringLiteral("Buchungsende"), [this] { close(); },
        QStringLiteral("Schliesst das Buchungsfenster"));
    add("Action_GetNummer", QStringLiteral("nächste Buchungsnummer"), [this] { proposeNumber(); });
    // Entry-mode actions; the B, N and S buttons in the mask trigger these same actions.
    add("Action_Brutto", QStringLiteral("B"), [this] { selectEntryMode(EntryMode::Gross); });
    add("Action_Netto", QStringLiteral("N"), [this] { selectEntryMode(EntryMode::Net); });
    add("Action_Steuer", QStringLiteral("S"), [this] { selectEntryMode(EntryMode::Tax); });
    add("Action_EURLand", QStringLiteral("Währung umschalten"), [this] { switchCurrency(); },
        QStringLiteral("umschalten zwischen Landeswährung und Euro"));
    add("Action_Kopieren", QStringLiteral("Buchung kopieren"), [this] { copyPosting(); });
    add("Action_BuchungStornieren", QStringLiteral("Buchung stornieren"), [this] { reversePosting(); });
    add("Action_Suchen", QStringLiteral("Buchung suchen"), [this] { searchPosting(); });
    add("Action_SkontoRechner", QStringLiteral("Skontorechner"), [this] { discountCalculator(); });
    add("Action_Splitt", QStringLiteral("Buchung splitten"), [this] { splitPosting(); });
    add("Action_Marco", QStringLiteral("Macrobuchungen"), [this] { applyTemplate(); });
    add("Action_OPAusbuchen", QStringLiteral("OP-Ausgleich"), [this] { settleAnyOpenItem(); });
    add("Action_OPAnlegen", QStringLiteral("OP-Anlegen"), [this] { createOpenItem(); });
    add("Action_OPBearbeiten", QStringLiteral("OP-Bearbeiten"), [this] { editOpenItem(); });
    add("Action_OPEntfernen", QStringLiteral("OP-Entfernen"), [this] { removeOpenItem(); });
    // Each clears only the edit text of its cost field; the choices in the list stay.
    add("Action_Kosten1Leeren", QStringLiteral("Kostenstelle leeren"), [this] { kosten1_->setEditText({}); });
    add("Action_Kosten2Leeren", QStringLiteral("Kostenstelle leeren"), [this] { kosten2_->setEditText({}); });
    add("Action_SpaltenDesigner", QStringLiteral("Spaltendesigner"), [] {})->setEnabled(false);
    add("Action_BuchungsmaskeTauschen", QStringLiteral("Buchungseingabe tauschen"), [this] { swapMaskPosition(); });
    // moveList receives -2, -1, 1 and 2 for first, previous, next and last.
    add("DataSetFirst1", QStringLiteral("E&rster"), [this] { moveList(-2); });
    add("DataSetPrior1", QStringLiteral("&Vorheriger"), [this] { moveList(-1); });
    add("DataSetNext1", QStringLiteral("&Nächster"), [this] { moveList(1); });
    add("DataSetLast1", QStringLiteral("Let&zter"), [this] { moveList(2); });
    add("DataSetRefresh1", QStringLiteral("A&ktualisieren"), [this] { refreshList(); });
    add("DataSetInsert1", QStringLiteral("&Einfügen"), [this] { startNewRecord(); });
    // Bearbeiten runs the same handler as a change of the list's row.
    add("DataSetEdit1", QStringLiteral("&Bearbeiten"), [this] { listRowChanged(); });
    add("DataSetDelete1", QStringLiteral("&Löschen"), [this] { deleteListPosting(); });
    add("DataSetCancel1", QStringLiteral("&Abbrechen"), [this] { discard(); });
}

void TBuchen::buildMask()
{
    mask_ = new QWidget(this);
    mask_->setObjectName(QStringLiteral("PA_Eingabe"));
    auto* grid = new QGridLayout(mask_);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    cbNummer_ = named(new QComboBox(mask_), QStringLiteral("CB_Nummer"), QStringLiteral("Belegnummernkreis"));
    belegnummer_ = named(new QLineEdit(mask_), QStringLiteral("DBEdit3"));
    // Belegnummer takes at most 20 characters and the date field 10, enough for dd.MM.yyyy.
    belegnummer_->setMaxLength(20);
    datum_ = named(new QLineEdit(mask_), QStringLiteral("DateEdit1"), QStringLiteral("Belegdatum bzw. Buchungsdatum"));
    datum_->setMaxLength(10);
    auto* numberRow = new QHBoxLayout;
    cbNummer_->setMinimumWidth(80);
    belegnummer_->setMaximumWidth(170);
    datum_->setMaximumWidth(100);
    numberRow->addWidget(cbNummer_);
    numberRow->addSpacing(8);
    numberRow->addWidget(new QLabel(QStringLiteral("Belegnummer"), mask_));
    numberRow->addWidget(belegnummer_);
    numberRow->addSpacing(8);
    numberRow->addWidget(new QLabel(QStringLiteral("Datum"), mask_));
    numberRow->addWidget(datum_);
    numberRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Belegnummernkreis"), mask_), 0, 0);
    grid->addLayout(numberRow, 0, 1, 1, 3);

    lbSollCaption_ = namedLabel(QStringLiteral("LB_SollCaption"), QStringLiteral("Sollkonto"), mask_);
    lbHabenCaption_ = namedLabel(QStringLiteral("LB_HabenCaption"), QStringLiteral("Habenkonto"), mask_);
    soll_ = named(new QLineEdit(mask_), QStringLiteral("TSoll"));
    // kasse_ shares the first row with soll_ and cbArt_ the second with haben_; applyModeLayout
    // shows one of each pair per mode.
    kasse_ = named(new QLineEdit(mask_), QStringLiteral("TKasse"), QStringLiteral("Gegenkonto"));
    haben_ = named(new QLineEdit(mask_), QStringLiteral("THaben"));
    cbArt_ = named(new QComboBox(mask_), QStringLiteral("CB_Art"));
    // Index 0 is Einnahme and 1 Ausgabe; the handlers below read index 1 as expense.
    cbArt_->addItems({QStringLiteral("Einnahme"), QStringLiteral("Ausgabe")});
    cbArt_->setMaximumWidth(130);
    for (QLineEdit* e : {soll_, kasse_, haben_}) {
        e->setMaximumWidth(110);
        acceptAccountDrops(e);
        // Account fields take dropped accounts and pass their events through this window's
        // eventFilter.
        e->installEventFilter(this);
    }
    kontenSoll_ = named(new QToolButton(mask_), QStringLiteral("SB_KontenSoll"), QStringLiteral("zeige Kontenliste"));
    kontenHaben_ = named(new QToolButton(mask_), QStringLiteral("SB_KontenHaben"), QStringLiteral("zeige Kontenliste"));
    kontenSoll_->setText(QStringLiteral("..."));
    kontenHaben_->setText(QStringLiteral("..."));
    // The list buttons take no focus, so Tab moves between the fields only.
    kontenSoll_->setFocusPolicy(Qt::NoFocus);
    kontenHaben_->setFocusPolicy(Qt::NoFocus);
    lbSoll_ = namedLabel(QStringLiteral("Lb_Soll"), {}, mask_);
    lbHaben_ = namedLabel(QStringLiteral("Lb_Haben"), {}, mask_);
    sollSaldo_ = namedLabel(QStringLiteral("LB_Sollsaldo"), {}, mask_);
    habenSaldo_ = namedLabel(QStringLiteral("LB_Habensaldo"), {}, mask_);
    sollSaldo2_ = namedLabel(QStringLiteral("LB_Sollsaldo2"), {}, mask_);
    habenSaldo2_ = namedLabel(QStringLiteral("LB_Habensaldo2"), {}, mask_);
    for (QLabel* l : {lbSoll_, lbHaben_})
        l->setMinimumWidth(180);
    for (QLabel* l : {sollSaldo_, habenSaldo_, sollSaldo2_, habenSaldo2_}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
    }
    // Lays out one account row: the two alternative fields, the list button, the account name and
    // the two balance labels, with only the name stretching.
    const auto accountRow = [&](int row, QLabel* caption, QWidget* a, QWidget* b, QToolButton* button, QLabel* name,
                                QLabel* saldo, QLabel* saldo2) {
        grid->addWidget(caption, row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b);
        h->addWidget(button);
        h->addWidget(name, 1);
        h->addWidget(saldo);
        h->addWidget(saldo2);
        grid->addLayout(h, row, 1, 1, 3);
    };
    accountRow(1, lbSollCaption_, soll_, kasse_, kontenSoll_, lbSoll_, sollSaldo_, sollSaldo2_);
    accountRow(2, lbHabenCaption_, haben_, cbArt_, kontenHaben_, lbHaben_, habenSaldo_, habenSaldo2_);

    text_ = named(new QComboBox(mask_), QStringLiteral("TText"));
    text_->setEditable(true);
    text_->setInsertPolicy(QComboBox::NoInsert);
    // Posting text is limited to 100 characters; NoInsert keeps typed texts out of the choice
    // list.
    text_->lineEdit()->setMaxLength(100);
    text_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    text_->setMinimumContentsLength(30);
    grid->addWidget(new QLabel(QStringLiteral("Buchungstext"), mask_), 3, 0);
    grid->addWidget(text_, 3, 1, 1, 3);

    betrag_ = named(new QLineEdit(mask_), QStringLiteral("Betrag"), QStringLiteral("Betrag (Höhe) der Buchung"));
    betrag_->setAlignment(Qt::AlignRight);
    betrag_->setMinimumWidth(110);
    betrag_->setMaximumWidth(130);
    brutto_ = named(new QToolButton(mask_), QStringLiteral("SB_Brutto"));
    netto_ = named(new QToolButton(mask_), QStringLiteral("SB_Netto"));
    steuer_ = named(new QToolButton(mask_), QStringLiteral("SB_Steuer"));
    // The B, N and S buttons carry the entry-mode actions as default actions, so clicking one runs
    // selectEntryMode.
    brutto_->setDefaultAction(actions_.value(QStringLiteral("Action_Brutto")));
    netto_->setDefaultAction(actions_.value(QStringLiteral("Action_Netto")));
    steuer_->setDefaultAction(actions_.value(QStringLiteral("Action_Steuer")));
    for (QToolButton* b : {brutto_, netto_, steuer_}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
    }
    brNe_ = named(new QComboBox(mask_), QStringLiteral("CB_Br_Ne"));
    // The order Bruttobetrag, Nettobetrag, reine Steuer matters: the handler below turns the box's
    // index straight into an EntryMode.
    brNe_->addItems({QStringLiteral("Bruttobetrag"), QStringLiteral("Nettobetrag"), QStringLiteral("reine Steuer")});
    mwst_ = named(new QComboBox(mask_), QStringLiteral("CB_MwSt"),
                  QStringLiteral("wählen Sie hier den richtigen MwSt-Setuersatz aus"));
    // Key names can be long: the box keeps one width and shows the name in full in its list.
    mwst_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mwst_->setMinimumContentsLength(22);
    auto* currency = named(new QToolButton(mask_), QStringLiteral("SB_Waehrung"));
    currency->setDefaultAction(actions_.value(QStringLiteral("Action_EURLand")));
    currency->setFocusPolicy(Qt::NoFocus);
    label10_ = namedLabel(QStringLiteral("Label10"), {}, mask_);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(betrag_);
    amountRow->addWidget(label10_);
    amountRow->addWidget(brutto_);
    amountRow->addWidget(netto_);
    amountRow->addWidget(steuer_);
    amountRow->addWidget(brNe_);
    amountRow->addWidget(mwst_);
    amountRow->addWidget(currency);
    amountRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Betrag"), mask_), 4, 0);
    grid->addLayout(amountRow, 4, 1, 1, 3);

    lbText_ = namedLabel(QStringLiteral("LB_Text"), {}, mask_);
    lbBetrag_ = namedLabel(QStringLiteral("LB_Betrag"), {}, mask_);
    betrag2_ = namedLabel(QStringLiteral("Betrag2"), {}, mask_);
    lbBetrag2_ = namedLabel(QStringLiteral("LB_Betrag2"), {}, mask_);
    lbDiffer_ = namedLabel(QStringLiteral("LB_Differ"), {}, mask_);
    auto* previewRow = new QHBoxLayout;
    previewRow->setSpacing(10);
    for (QLabel* l : {lbText_, lbBetrag_, betrag2_, lbBetrag2_, lbDiffer_})
        previewRow->addWidget(l);
    previewRow->addStretch(1);
    grid->addLayout(previewRow, 5, 1, 1, 3);

    kostenPanel_ = named(new QWidget(mask_), QStringLiteral("PA_Kosten"));
    auto* costs = new QHBoxLayout(kostenPanel_);
    costs->setContentsMargins(0, 0, 0, 0);
    kosten1_ = named(new QComboBox(kostenPanel_), QStringLiteral("DB_Kosten1"));
    kosten2_ = named(new QComboBox(kostenPanel_), QStringLiteral("DB_Kosten2"));
    for (QComboBox* c : {kosten1_, kosten2_}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(20);
        c->setMinimumContentsLength(12);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    // "Kostenstelle leeren" beside each field empties it.
    const auto clearButton = [this](const char* name, const char* action) {
        QAction* clear = actions_.value(QString::fromLatin1(action));
        // The icon goes on the action itself, so the icon-only button shows it.
        clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
        auto* b = named(new QToolButton(kostenPanel_), QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setDefaultAction(clear);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        return b;
    };
    costs->addWidget(new QLabel(QStringLiteral("Kostenstelle"), kostenPanel_));
    costs->addWidget(kosten1_);
    costs->addWidget(clearButton("SB_Kosten1Leeren", "Action_Kosten1Leeren"));
    costs->addWidget(new QLabel(QStringLiteral("Kostenträger"), kostenPanel_));
    costs->addWidget(kosten2_);
    costs->addWidget(clearButton("SB_Kosten2Leeren", "Action_Kosten2Leeren"));
    costs->addStretch(1);
    grid->addWidget(kostenPanel_, 6, 1, 1, 3);

    buchen_ = named(new QPushButton(QStringLiteral("&Buchen"), mask_), QStringLiteral("BT_Buchen"));
    verwerfen_ = named(new QPushButton(QStringLiteral("Buchung &verwerfen"), mask_), QStringLiteral("BT_Verwerfen"));
    opAusgleich_ = named(new QPushButton(QStringLiteral("OP-Ausgleich"), mask_), QStringLiteral("BT_OPAusgleich"));
    splitten_ = named(new QPushButton(QStringLiteral("Buchung splitten"), mask_), QStringLiteral("BT_Splitten"));
    neu_ = named(new QPushButton(QStringLiteral("neue Buchung"), mask_), QStringLiteral("BT_NeueBuchung"));
    buchen_->setDefault(true);
    connect(buchen_, &QPushButton::clicked, this, [this] { store(); });
    connect(verwerfen_, &QPushButton::clicked, this, [this] { discard(); });
    connect(opAusgleich_, &QPushButton::clicked, this, [this] { settleAnyOpenItem(); });
    connect(splitten_, &QPushButton::clicked, this, [this] { splitPosting(); });
    connect(neu_, &QPushButton::clicked, this, [this] { startNewRecord(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {buchen_, verwerfen_, opAusgleich_, splitten_, neu_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 7, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    // Qt's focus chain skips hidden widgets, so in cash-book mode Tab runs Datum, Gegenkonto, Art,
    // text, and in the other modes Datum, Soll, Haben, text.
    setTabOrder(cbNummer_, belegnummer_);
    setTabOrder(belegnummer_, datum_);
    setTabOrder(datum_, kasse_);
    setTabOrder(kasse_, cbArt_);
    setTabOrder(cbArt_, soll_);
    setTabOrder(soll_, haben_);
    setTabOrder(haben_, text_);
    setTabOrder(text_, betrag_);
    setTabOrder(betrag_, brNe_);
    setTabOrder(brNe_, mwst_);
    setTabOrder(mwst_, kosten1_);
    setTabOrder(kosten1_, kosten2_);
    setTabOrder(kosten2_, buchen_);
    setTabOrder(buchen_, verwerfen_);
    setTabOrder(verwerfen_, opAusgleich_);
    setTabOrder(opAusgleich_, splitten_);
    setTabOrder(splitten_, neu_);

    // The mask's fields and buttons go through eventFilter; soll_ and haben_ got it above.
    for (QWidget* w : std::initializer_list<QWidget*>{cbNummer_, belegnummer_, datum_, kasse_, cbArt_, text_, betrag_,
                                                      brNe_, mwst_, kosten1_, kosten2_, buchen_, verwerfen_,
                                                      opAusgleich_, splitten_, neu_})
        w->installEventFilter(this);
    // Keys typed into an editable combo box reach its line edit, so those line edits need the
    // filter themselves.
    for (QComboBox* c : {text_, kosten1_, kosten2_})
        c->lineEdit()->installEventFilter(this);

    // textChanged fires for text set by the program as well as typed; the flag tells whether the
    // debit side (Soll or Gegenkonto) or the credit side changed.
    connect(soll_, &QLineEdit::textChanged, this, [this] { accountTyped(true); });
    connect(kasse_, &QLineEdit::textChanged, this, [this] { accountTyped(true); });
    connect(haben_, &QLineEdit::textChanged, this, [this] { accountTyped(false); });
    // The main window's account tree follows what the user types.
    for (QLineEdit* field : {soll_, kasse_, haben_})
        connect(field, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            (field == soll_ ? debitPending_ : field == haben_ ? creditPending_ : cashPending_) = true;
            // textEdited fires only for typing, so the pending flag marks the field as changed by
            // hand and the main window's account tree follows only what the user types.
            followAccount(text);
        });
    connect(betrag_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(datum_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(mwst_, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
    connect(brNe_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // While loading_ is set, index changes made by the program do not switch the entry mode;
        // otherwise the index is cast directly, 0 gross, 1 net, 2 tax.
        if (!loading_)
            selectEntryMode(EntryMode(i));
    });
    connect(cbArt_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Ausgabe, index 1, sets lastExpense_, then updateCashBalance runs for the new side.
        lastExpense_ = i == 1;
        updateCashBalance();
    });
    connect(kontenSoll_, &QToolButton::clicked, this, [this] { showAccountSearch(true); });
    connect(kontenHaben_, &QToolButton::clicked, this, [this] {
        // In cash-book mode this button does not open the account list: it flips between Einnahme
        // and Ausgabe, asking for expense when Einnahme is shown, and moves on to the text.
        if (mode_ == CashBook) {
            setCashExpense(cbArt_->currentIndex() == 0);
            text_->setFocus();
        } else
            showAccountSearch(false);
    });
}

void TBuchen::buildList()
{
    listPanel_ = new QWidget(this);
    listPanel_->setObjectName(QStringLiteral("PA_Liste"));
    auto* v = new QVBoxLayout(listPanel_);
    v->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout;
    cbSort_ = named(new QComboBox(listPanel_), QStringLiteral("CB_Sort"),
                    QStringLiteral("Reihenfolge der Buchungen in der Liste"));
    cbSort_->addItems(postingListOrderNames());
    lbSuche_ = namedLabel(QStringLiteral("LB_Suche"), {}, listPanel_);
    suchen_ = named(new QLineEdit(listPanel_), QStringLiteral("ED_Suchen"));
    von_ = named(new QDateEdit(listPanel_), QStringLiteral("DP_von"));
    bis_ = named(new QDateEdit(listPanel_), QStringLiteral("DP_bis"));
    for (QDateEdit* d : {von_, bis_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // The list's date range defaults to the fiscal year from the settings, else the calendar year
    // AktJahr, 01.01. to 31.12. of that year.
    von_->setDate(settings_.fiscalYear.first.isValid() ? settings_.fiscalYear.first : QDate(ctx_.state.AktJahr, 1, 1));
    bis_->setDate(settings_.fiscalYear.last.isValid() ? settings_.fiscalYear.last : QDate(ctx_.state.AktJahr, 12, 31));
    h->addWidget(cbSort_);
    h->addWidget(lbSuche_);
    h->addWidget(suchen_);
    h->addWidget(von_);
    h->addWidget(bis_);
    h->addStretch(1);
    v->addLayout(h);

    list_ = new PostingListModel(database(), this);
    grid_ = named(new QTableView(listPanel_), QStringLiteral("DBGrid1"));
    grid_->setModel(list_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->hide();
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // ClickFocus keeps the grid out of the Tab chain, so tabbing through the mask never lands in
    // the list.
    grid_->setFocusPolicy(Qt::ClickFocus);
    v->addWidget(grid_, 1);
    connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (const char* name : {"Action_OPAnlegen", "Action_OPBearbeiten", "Action_OPEntfernen", "Action_SpaltenDesigner"})
            menu.addAction(actions_.value(QString::fromLatin1(name)));
        menu.addAction(actions_.value(QStringLiteral("Action_BuchungsmaskeTauschen")));
        // The list-cursor actions appear in the menu only outside dialog mode, where
        // applyModeLayout also hides and disables them.
        if (mode_ != Dialog) {
            menu.addSeparator();
            for (const char* name : {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1", "DataSetRefresh1",
                                     "DataSetInsert1", "DataSetEdit1", "DataSetDelete1", "DataSetPost1", "DataSetCancel1"})
                menu.addAction(actions_.value(QString::fromLatin1(name)));
        }
        menu.exec(grid_->viewport()->mapToGlobal(at));
    });

    filterTimer_ = new QTimer(this);
    // Each change restarts the single-shot timer, so typing a five-letter search quickly runs
    // applyListFilter once, 300 ms after the last key, not five times.
    filterTimer_->setSingleShot(true);
    filterTimer_->setInterval(300);
    connect(filterTimer_, &QTimer::timeout, this, [this] { applyListFilter(); });
    connect(cbSort_, &QComboBox::currentIndexChanged, filterTimer_, qOverload<>(&QTimer::start));
    connect(suchen_, &QLineEdit::textChanged, filterTimer_, qOverload<>(&QTimer::start));
    connect(von_, &QDateEdit::dateChanged, filterTimer_, qOverload<>(&QTimer::start));
    connect(bis_, &QDateEdit::dateChanged, filterTimer_, qOverload<>(&QTimer::start));
}

void TBuchen::placeMask()
{
    // Both panels are taken out and re-added in the chosen order, so this can run again after
    // maskBelow_ changes; the list gets the stretch and the mask keeps its height.
    layout_->removeWidget(mask_);
    layout_->removeWidget(listPanel_);
    if (maskBelow_) {
        layout_->addWidget(listPanel_, 1);
        layout_->addWidget(mask_, 0);
    } else {
        layout_->addWidget(mask_, 0);
        layout_->addWidget(listPanel_, 1);
    }
}

void TBuchen::applyModeLayout()
{
    const bool cash = mode_ == CashBook;
    // Cash-book mode swaps Soll and Haben for the counter account and the income/expense box and
    // relabels the rows to match.
    soll_->setVisible(!cash);
    haben_->setVisible(!cash);
    kasse_->setVisible(cash);
    cbArt_->setVisible(cash);
    lbSollCaption_->setText(cash ? QStringLiteral("Gegenkonto") : QStringLiteral("Sollkonto"));
    lbHabenCaption_->setText(cash ? QStringLiteral("Einnahme oder Ausgabe") : QStringLiteral("Habenkonto"));
    kontenHaben_->setToolTip(cash ? QStringLiteral("Umschalten zwischen Einnahmen und Ausgaben")
                                  : QStringLiteral("zeige Kontenliste"));
    lbHaben_->setVisible(!cash);
    // Reversal is offered only in dialog mode.
    actions_.value(QStringLiteral("Action_BuchungStornieren"))->setVisible(mode_ == Dialog);
    for (const char* name : {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1", "DataSetRefresh1",
                             "DataSetInsert1", "DataSetEdit1", "DataSetDelete1", "DataSetPost1", "DataSetCancel1"}) {
        QAction* a = actions_.value(QString::fromLatin1(name));
        a->setVisible(mode_ != Dialog);
        a->setEnabled(mode_ != Dialog);
    }
    // Second-currency balances and amount are shown only when the option to show both currencies
    // is set.
    const bool both = ctx_.state.posting.showBothCurrencies;
    for (QLabel* l : {sollSaldo2_, habenSaldo2_, betrag2_, lbBetrag2_})
        l->setVisible(both);
    // lbDiffer_ starts hidden and the cost panel shown in every mode.
    lbDiffer_->hide();
    kostenPanel_->show();
}

void TBuchen::fillChoices()
{
    QString error;
    // The default range is ensured before the active range names are read; if reading fails,
    // cbNummer_ gets no entries here.
    ensureDefaultRange(database(), &error);
    if (auto ranges = activeRangeNames(database(), &error))
        cbNummer_->addItems(*ranges);
    // VAT keys are added in keys_ order, so an index of mwst_ is the same index in keys_.
    for (const VatKey& k : keys_)
        mwst_->addItem(k.name);
    text_->addItems(postingTextChoices(database()));
    // Emptied after filling so the field starts blank rather than on the first choice.
    text_->setEditText({});
    // Lists cost centres or cost units by number and leaves the field empty.
    const auto fill = [this](QComboBox* box, CostKind kind) {
        for (const CostCentre& c : listCostCentres(database(), kind, CostCentreOrder::Nummer))
            box->addItem(c.nummer);
        box->setEditText({});
    };
    fill(kosten1_, CostKind::CostCentre);
    fill(kosten2_, CostKind::CostUnit);
}

// ---------------------------------------------------------------- placement

void TBuchen::readPlacement()
{
    // Defaults for a first open: 980 by 640, at least 600 by 500, sort 0.
    PlacementDefaults d;
    d.width = 980;
    d.height = 640;
    d.minWidth = 600;
    d.minHeight = 500;
    d.sort = QStringLiteral("0");
    d.rule = MaximiseRule::AnySwitch;
    // Each mode reads and writes its own section, so batch, dialog and cash book keep separate
    // sizes and sorts.
    const WindowPlacement p = readWindowPlacement(ctx_.settings, placementSection(mode_), d, ctx_.state.posting.maximised);
    setMinimumSize(600, 500);
    placeWindow(this, p);
    // loading_ marks the sort box change as coming from the settings.
    loading_ = true;
    // The stored sort is a number read through postingListOrderOf; writePlacement stores the box
    // index back.
    cbSort_->setCurrentIndex(int(postingListOrderOf(p.sort.toInt())));
    loading_ = false;
}

void TBuchen::writePlacement()
{
    // The sort box's index is stored as text in the placement's sort slot.
    writeWindowPlacement(ctx_.settings, placementSection(mode_),
                         currentPlacement(this, QString::number(cbSort_->currentIndex())));
}

void TBuchen::closeEvent(QCloseEvent* event)
{
    // Placement is saved on every close, including the close from Buchungsende, and the close is
    // never refused.
    writePlacement();
    event->accept();
}

} // namespace kx::gui
