#include "tbuchen.h"

#include "accountfield.h"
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
#include "shell/windowplacement.h"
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
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// The program's last stored entry, shared by every posting window.
LastEntry& lastEntry()
{
    static LastEntry entry;
    return entry;
}

QString placementSection(int mode)
{
    switch (mode) {
    case TBuchen::Dialog:
        return QStringLiteral("WINPOS\\DIALOGBUCHEN");
    case TBuchen::CashBook:
        return QStringLiteral("WINPOS\\EABUCHEN");
    default:
        return QStringLiteral("WINPOS\\STAPELBUCHEN");
    }
}

QLabel* namedLabel(const QString& name, const QString& text = {}, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

template <class W> W* named(W* w, const QString& name, const QString& hint = {})
{
    w->setObjectName(name);
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

// The check's window actions through the window's links; without a link
// the engine's default (no assistant, the item as prepared).
class LinkedHooks final : public PostingHooks {
public:
    LinkedHooks(const PostingWindowLinks& links, QWidget* parent) : links_(links), parent_(parent) {}
    void createAccount(qint64 number) override
    {
        if (links_.createAccount)
            links_.createAccount(parent_, number);
    }
    std::optional<OpenItem> confirmOpenItem(const OpenItem& draft) override
    {
        return links_.confirmOpenItem ? links_.confirmOpenItem(parent_, draft) : PostingHooks::confirmOpenItem(draft);
    }

private:
    const PostingWindowLinks& links_;
    QWidget* parent_;
};

QString displayDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

void TBuchen::forgetLastEntry()
{
    lastEntry() = LastEntry{};
}

TBuchen::TBuchen(const PostingWindowsContext& context, int mode, qint64 cashAccount, const QString& cashText,
                 QWidget* parent)
    : ConnectedWindow(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent),
      ctx_(context),
      mode_(mode == Dialog || mode == CashBook ? mode : Batch),
      cashAccount_(mode == CashBook ? cashAccount : 0),
      cashRange_(cashBookRangeOf(cashText))
{
    setObjectName(QStringLiteral("TBuchen"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QString error;
    if (auto s = readPostingSettings(ctx_.state, &error))
        settings_ = *s;
    else
        ctx_.ui.error(error);
    keys_ = readVatKeys(database());
    entryCurrency_ = settings_.bookCurrency;
    otherCurrency_ = settings_.otherCurrency;
    maskBelow_ = !ctx_.state.posting.tableBelow;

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
    fillChoices();

    if (mode_ == Dialog)
        setWindowTitle(QStringLiteral("Dialogbuchen"));
    else if (mode_ == CashBook) {
        const auto account = lookUpMaskAccount(database(), QString::number(cashAccount_));
        setWindowTitle(QStringLiteral("Einnahme/Ausgabe Buchen für ") + QString::number(cashAccount_) + QLatin1Char(' ')
                       + (account ? account->name : cashBookNameOf(cashText)));
        // The account's range may not be in Belegnr yet: the first proposal appends it.
        if (!cashRange_.isEmpty() && cbNummer_->findText(cashRange_) < 0)
            cbNummer_->addItem(cashRange_);
        cbNummer_->setCurrentIndex(std::max(cbNummer_->findText(cashRange_), 0));
    } else
        setWindowTitle(QStringLiteral("Stapelbuchen"));

    readPlacement();
    applyListFilter();
}

void TBuchen::setLinks(const PostingWindowLinks& links)
{
    links_ = links;
    updateActions();
}

// ---------------------------------------------------------------- building

void TBuchen::buildActions()
{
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
    add("DataSetPost1", QStringLiteral("Überneh&men"), [this] { store(); });
    add("Action_Verwerfen", QStringLiteral("Buchung &verwerfen"), [this] { discard(); });
    add("Action_BuchungEinfuegen", QStringLiteral("neue Buchung"), [this] { startNewRecord(); });
    add("Action_Buchungsende", QStringLiteral("Buchungsende"), [this] { close(); },
        QStringLiteral("Schliesst das Buchungsfenster"));
    add("Action_GetNummer", QStringLiteral("nächste Buchungsnummer"), [this] { proposeNumber(); });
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
    add("Action_Kosten1Leeren", QStringLiteral("Kostenstelle leeren"), [this] { kosten1_->setEditText({}); });
    add("Action_Kosten2Leeren", QStringLiteral("Kostenstelle leeren"), [this] { kosten2_->setEditText({}); });
    add("Action_SpaltenDesigner", QStringLiteral("Spaltendesigner"), [] {})->setEnabled(false);
    add("Action_BuchungsmaskeTauschen", QStringLiteral("Buchungseingabe tauschen"), [this] { swapMaskPosition(); });
    add("DataSetFirst1", QStringLiteral("E&rster"), [this] { moveList(-2); });
    add("DataSetPrior1", QStringLiteral("&Vorheriger"), [this] { moveList(-1); });
    add("DataSetNext1", QStringLiteral("&Nächster"), [this] { moveList(1); });
    add("DataSetLast1", QStringLiteral("Let&zter"), [this] { moveList(2); });
    add("DataSetRefresh1", QStringLiteral("A&ktualisieren"), [this] { refreshList(); });
    add("DataSetInsert1", QStringLiteral("&Einfügen"), [this] { startNewRecord(); });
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
    kasse_ = named(new QLineEdit(mask_), QStringLiteral("TKasse"), QStringLiteral("Gegenkonto"));
    haben_ = named(new QLineEdit(mask_), QStringLiteral("THaben"));
    cbArt_ = named(new QComboBox(mask_), QStringLiteral("CB_Art"));
    cbArt_->addItems({QStringLiteral("Einnahme"), QStringLiteral("Ausgabe")});
    cbArt_->setMaximumWidth(130);
    for (QLineEdit* e : {soll_, kasse_, haben_}) {
        e->setMaximumWidth(110);
        acceptAccountDrops(e);
        e->installEventFilter(this);
    }
    kontenSoll_ = named(new QToolButton(mask_), QStringLiteral("SB_KontenSoll"), QStringLiteral("zeige Kontenliste"));
    kontenHaben_ = named(new QToolButton(mask_), QStringLiteral("SB_KontenHaben"), QStringLiteral("zeige Kontenliste"));
    kontenSoll_->setText(QStringLiteral("..."));
    kontenHaben_->setText(QStringLiteral("..."));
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
    brutto_->setDefaultAction(actions_.value(QStringLiteral("Action_Brutto")));
    netto_->setDefaultAction(actions_.value(QStringLiteral("Action_Netto")));
    steuer_->setDefaultAction(actions_.value(QStringLiteral("Action_Steuer")));
    for (QToolButton* b : {brutto_, netto_, steuer_}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
    }
    brNe_ = named(new QComboBox(mask_), QStringLiteral("CB_Br_Ne"));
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
    costs->addWidget(new QLabel(QStringLiteral("Kostenstelle"), kostenPanel_));
    costs->addWidget(kosten1_);
    costs->addWidget(new QLabel(QStringLiteral("Kostenträger"), kostenPanel_));
    costs->addWidget(kosten2_);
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

    for (QWidget* w : std::initializer_list<QWidget*>{cbNummer_, belegnummer_, datum_, kasse_, cbArt_, text_, betrag_,
                                                      brNe_, mwst_, kosten1_, kosten2_, buchen_, verwerfen_,
                                                      opAusgleich_, splitten_, neu_})
        w->installEventFilter(this);
    for (QComboBox* c : {text_, kosten1_, kosten2_})
        c->lineEdit()->installEventFilter(this);

    connect(soll_, &QLineEdit::textChanged, this, [this] { accountTyped(true); });
    connect(kasse_, &QLineEdit::textChanged, this, [this] { accountTyped(true); });
    connect(haben_, &QLineEdit::textChanged, this, [this] { accountTyped(false); });
    // The main window's account tree follows what the user types.
    for (QLineEdit* field : {soll_, kasse_, haben_})
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { followAccount(text); });
    connect(betrag_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(datum_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
    connect(mwst_, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
    connect(brNe_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_)
            selectEntryMode(EntryMode(i));
    });
    connect(cbArt_, &QComboBox::currentIndexChanged, this, [this](int i) {
        lastExpense_ = i == 1;
        updateCashBalance();
    });
    connect(kontenSoll_, &QToolButton::clicked, this, [this] { showAccountSearch(true); });
    connect(kontenHaben_, &QToolButton::clicked, this, [this] {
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
    grid_->setFocusPolicy(Qt::ClickFocus);
    v->addWidget(grid_, 1);
    connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (const char* name : {"Action_OPAnlegen", "Action_OPBearbeiten", "Action_OPEntfernen", "Action_SpaltenDesigner"})
            menu.addAction(actions_.value(QString::fromLatin1(name)));
        menu.addAction(actions_.value(QStringLiteral("Action_BuchungsmaskeTauschen")));
        if (mode_ != Dialog) {
            menu.addSeparator();
            for (const char* name : {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1", "DataSetRefresh1",
                                     "DataSetInsert1", "DataSetEdit1", "DataSetDelete1", "DataSetPost1", "DataSetCancel1"})
                menu.addAction(actions_.value(QString::fromLatin1(name)));
        }
        menu.exec(grid_->viewport()->mapToGlobal(at));
    });

    filterTimer_ = new QTimer(this);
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
    soll_->setVisible(!cash);
    haben_->setVisible(!cash);
    kasse_->setVisible(cash);
    cbArt_->setVisible(cash);
    lbSollCaption_->setText(cash ? QStringLiteral("Gegenkonto") : QStringLiteral("Sollkonto"));
    lbHabenCaption_->setText(cash ? QStringLiteral("Einnahme oder Ausgabe") : QStringLiteral("Habenkonto"));
    kontenHaben_->setToolTip(cash ? QStringLiteral("Umschalten zwischen Einnahmen und Ausgaben")
                                  : QStringLiteral("zeige Kontenliste"));
    lbHaben_->setVisible(!cash);
    actions_.value(QStringLiteral("Action_BuchungStornieren"))->setVisible(mode_ == Dialog);
    for (const char* name : {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1", "DataSetRefresh1",
                             "DataSetInsert1", "DataSetEdit1", "DataSetDelete1", "DataSetPost1", "DataSetCancel1"}) {
        QAction* a = actions_.value(QString::fromLatin1(name));
        a->setVisible(mode_ != Dialog);
        a->setEnabled(mode_ != Dialog);
    }
    const bool both = ctx_.state.posting.showBothCurrencies;
    for (QLabel* l : {sollSaldo2_, habenSaldo2_, betrag2_, lbBetrag2_})
        l->setVisible(both);
    lbDiffer_->hide();
    kostenPanel_->show();
}

void TBuchen::fillChoices()
{
    QString error;
    ensureDefaultRange(database(), &error);
    if (auto ranges = activeRangeNames(database(), &error))
        cbNummer_->addItems(*ranges);
    for (const VatKey& k : keys_)
        mwst_->addItem(k.name);
    text_->addItems(postingTextChoices(database()));
    text_->setEditText({});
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
    PlacementDefaults d;
    d.width = 980;
    d.height = 640;
    d.minWidth = 600;
    d.minHeight = 500;
    d.sort = QStringLiteral("0");
    const WindowPlacement p = readWindowPlacement(ctx_.settings, placementSection(mode_), d);
    setMinimumSize(600, 500);
    resize(std::max(p.width, 600), std::max(p.height, 500));
    if (p.left != 0 || p.top != 0)
        move(p.left, p.top);
    if (p.maximised || ctx_.state.posting.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    loading_ = true;
    cbSort_->setCurrentIndex(int(postingListOrderOf(p.sort.toInt())));
    loading_ = false;
}

void TBuchen::writePlacement()
{
    WindowPlacement p;
    p.maximised = isMaximized();
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.left = g.left();
    p.top = g.top();
    p.width = g.width();
    p.height = g.height();
    p.sort = QString::number(cbSort_->currentIndex());
    writeWindowPlacement(ctx_.settings, placementSection(mode_), p);
}

void TBuchen::closeEvent(QCloseEvent* event)
{
    writePlacement();
    event->accept();
}

// ---------------------------------------------------------------- list

void TBuchen::applyListFilter()
{
    filterTimer_->stop();
    PostingListFilter f;
    f.art = mode_ == Dialog ? 1 : 0;
    f.order = postingListOrderOf(cbSort_->currentIndex());
    f.search = suchen_->text();
    f.from = von_->date();
    f.to = bis_->date();
    f.cashAccount = mode_ == CashBook ? cashAccount_ : 0;
    const PostingListSearch search = postingListSearchOf(f.order);
    lbSuche_->setText(postingListSearchLabel(f.order));
    lbSuche_->setVisible(search != PostingListSearch::None);
    suchen_->setVisible(search == PostingListSearch::Text);
    von_->setVisible(search == PostingListSearch::DateRange);
    bis_->setVisible(search == PostingListSearch::DateRange);
    {
        const QSignalBlocker block(grid_->selectionModel());
        list_->setFilter(f);
    }
    grid_->setColumnHidden(0, true);
    grid_->setColumnHidden(PostingListModel::kSplitColumn, true);
    grid_->setColumnWidth(3, 220);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TBuchen::listRowChanged,
            Qt::UniqueConnection);
    if (mode_ != Dialog)
        startNewRecord();
}

void TBuchen::refreshList()
{
    const qint64 keep = listBuchNr();
    {
        const QSignalBlocker block(grid_->selectionModel());
        list_->refresh();
    }
    const int row = keep > 0 ? list_->rowOf(keep) : -1;
    if (row >= 0) {
        const QSignalBlocker block(grid_->selectionModel());
        grid_->selectRow(row);
    }
}

qint64 TBuchen::listBuchNr() const
{
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? list_->buchNr(i.row()) : 0;
}

void TBuchen::listRowChanged()
{
    updateActions();
    if (mode_ == Dialog)
        return; // the list is not the entry cursor: dialog postings cannot change
    const qint64 nr = listBuchNr();
    if (nr > 0)
        showPosting(nr);
}

void TBuchen::moveList(int step)
{
    if (list_->rowCount() == 0)
        return;
    int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
    if (step == -2)
        row = 0;
    else if (step == 2) {
        while (list_->canFetchMore())
            list_->fetchMore();
        row = list_->rowCount() - 1;
    } else
        row = std::clamp(row + step, 0, list_->rowCount() - 1);
    grid_->selectRow(row);
}

void TBuchen::deleteListPosting()
{
    const qint64 nr = listBuchNr();
    if (mode_ == Dialog || nr <= 0)
        return;
    ErrorList hints;
    LinkedHooks hooks(links_, this);
    PostingEngine engine(database(), settings_, ctx_.ui, hooks, ctx_.clock, hints);
    const DeleteResult r = engine.remove(nr);
    if (r.status == DeleteStatus::Failed)
        ctx_.ui.error(r.error);
    if (r.status == DeleteStatus::Deleted) {
        current_.reset();
        refreshList();
        startNewRecord();
    }
}

// ---------------------------------------------------------------- mask

void TBuchen::startNewRecord()
{
    loading_ = true;
    current_.reset();
    {
        const QSignalBlocker block(grid_->selectionModel());
        grid_->clearSelection();
        grid_->setCurrentIndex({});
    }
    (ctx_.state.posting.startInDocumentDate ? datum_ : belegnummer_)->setFocus();
    pickedOpenItem_ = 0;
    belegnummer_->clear();
    const LastEntry& last = lastEntry();
    if (storedSinceOpen_ && !ctx_.state.posting.maskEmptied) {
        datum_->setText(last.dateText);
        soll_->setText(last.soll);
        haben_->setText(last.haben);
        kosten1_->setEditText(last.kosten1);
        kosten2_->setEditText(last.kosten2);
        text_->setEditText(last.text);
        betrag_->setText(last.amountText);
    } else {
        betrag_->clear();
        datum_->clear();
        soll_->clear();
        haben_->clear();
        text_->setEditText({});
        kosten1_->setEditText({});
        kosten2_->setEditText({});
    }
    if (mode_ == CashBook)
        kasse_->setText(storedSinceOpen_ && !ctx_.state.posting.maskEmptied
                            ? (last.soll == QString::number(cashAccount_) ? last.haben : last.soll)
                            : QString());
    entryCurrency_ = settings_.bookCurrency;
    otherCurrency_ = settings_.otherCurrency;
    loading_ = false;
    selectEntryMode(last.mode);
    mwst_->setCurrentIndex(keys_.isEmpty() ? -1 : 0);
    if (mode_ == CashBook)
        setCashExpense(lastExpense_);
    accountTyped(true);
    accountTyped(false);
    updatePreview();
    updateActions();
}

void TBuchen::showPosting(qint64 buchNr)
{
    QString error;
    const auto stored = postingtable::read(database(), buchNr, &error);
    if (!stored) {
        if (!error.isEmpty())
            ctx_.ui.error(error);
        return;
    }
    loading_ = true;
    current_ = stored;
    pickedOpenItem_ = 0;
    const StoreRequest shown = changeRequestOf(database(), *stored);
    belegnummer_->setText(stored->buchungsnummer);
    datum_->setText(displayDate(stored->datum));
    soll_->setText(stored->soll ? QString::number(stored->soll) : QString());
    haben_->setText(stored->haben ? QString::number(stored->haben) : QString());
    text_->setEditText(stored->buchungstext);
    kosten1_->setEditText(stored->kosten1);
    kosten2_->setEditText(stored->kosten2);
    mwst_->setCurrentIndex(shown.inputs.vatIndex);
    if (stored->geld > 0 && stored->geld != settings_.bookCurrency) {
        entryCurrency_ = int(stored->geld);
        otherCurrency_ = settings_.bookCurrency;
        const Amount bound = shown.inputs.mode == EntryMode::Tax ? stored->ustBetrag : stored->brutto;
        const Conversion c =
            convertCurrency(settings_.currencies, settings_.euroCurrency, settings_.bookCurrency, entryCurrency_, bound);
        betrag_->setText(fixedDecimalsText(c.amount, 2));
    } else {
        if (!stored->brutto.isZero()) {
            entryCurrency_ = settings_.bookCurrency;
            otherCurrency_ = settings_.otherCurrency;
        }
        betrag_->setText(shown.inputs.amountText);
    }
    if (mode_ == CashBook) {
        const CashBookEntry e = cashBookEntryOf(*stored, cashAccount_);
        kasse_->setText(e.counterAccount ? QString::number(e.counterAccount) : QString());
        cbArt_->setCurrentIndex(e.expense ? 1 : 0);
    }
    loading_ = false;
    selectEntryMode(shown.inputs.mode);
    accountTyped(true);
    accountTyped(false);
    updatePreview();
    updateActions();
}

qint64 TBuchen::accountNumberIn(QLineEdit* field)
{
    const QString t = field->text().trimmed();
    if (t.isEmpty())
        return 0;
    bool number = false;
    const qint64 n = t.toLongLong(&number);
    if (number)
        return n;
    const auto account = lookUpMaskAccount(database(), t);
    return account ? account->number : -1;
}

void TBuchen::accountTyped(bool debit)
{
    QLineEdit* field = debit ? (mode_ == CashBook ? kasse_ : soll_) : haben_;
    std::optional<MaskAccount> account;
    if (!debit && mode_ == CashBook)
        account = lookUpMaskAccount(database(), QString::number(cashAccount_));
    else
        account = lookUpMaskAccount(database(), field->text());
    const BalanceLabels l = balanceLabels(account, settings_);
    (debit ? lbSoll_ : lbHaben_)->setText(l.name);
    (debit ? sollSaldo_ : habenSaldo_)->setText(l.balance);
    (debit ? sollSaldo2_ : habenSaldo2_)->setText(l.balance2);
}

void TBuchen::updateCashBalance()
{
    if (mode_ == CashBook)
        accountTyped(false);
}

void TBuchen::setCashExpense(bool expense)
{
    cbArt_->setCurrentIndex(expense ? 1 : 0);
    lastExpense_ = expense;
}

void TBuchen::leftDebit()
{
    const auto account = lookUpMaskAccount(database(), soll_->text());
    if (!account)
        return;
    mwst_->setCurrentIndex(preselectedVatIndex(database(), ctx_.state.AktUstArt == 2, account->number, 0));
    if (account->ebene0 == 5)
        pickOpenItemFor(account->number);
}

void TBuchen::leftCredit()
{
    const auto account = lookUpMaskAccount(database(), haben_->text());
    if (!account)
        return;
    const qint64 debit = std::max<qint64>(accountNumberIn(soll_), 0);
    mwst_->setCurrentIndex(preselectedVatIndex(database(), ctx_.state.AktUstArt == 2, debit, account->number));
    if (account->ebene0 == 4 && links_.pickOpenItem) {
        pickOpenItemFor(account->number);
        (text_->currentText().isEmpty() ? static_cast<QWidget*>(text_) : betrag_)->setFocus();
    }
}

void TBuchen::leftCash()
{
    const auto account = lookUpMaskAccount(database(), kasse_->text());
    if (!account)
        return;
    if (const auto expense = cashDirectionIsExpense(account->ebene2))
        setCashExpense(*expense);
    mwst_->setCurrentIndex(preselectedVatIndex(database(), ctx_.state.AktUstArt == 2, account->number, 0));
    const bool expense = cbArt_->currentIndex() == 1;
    if ((!expense && account->ebene0 == 4) || (expense && account->ebene0 == 5))
        pickOpenItemFor(account->number);
}

void TBuchen::pickOpenItemFor(qint64 account)
{
    if (!links_.pickOpenItem)
        return;
    const std::optional<qint64> picked = links_.pickOpenItem(this, account);
    if (!picked || *picked <= 0)
        return;
    const auto item = openitemtable::read(database(), *picked);
    if (!item)
        return;
    text_->setEditText(item->bezeichnung);
    betrag_->setText(fixedDecimalsText(item->offen, 2));
    pickedOpenItem_ = *picked;
}

void TBuchen::selectEntryMode(EntryMode mode)
{
    entryMode_ = mode;
    const QSignalBlocker block(brNe_);
    brNe_->setCurrentIndex(int(mode));
    brutto_->setChecked(mode == EntryMode::Gross);
    netto_->setChecked(mode == EntryMode::Net);
    steuer_->setChecked(mode == EntryMode::Tax);
    lastEntry().mode = mode;
    updatePreview();
}

void TBuchen::switchCurrency()
{
    const Amount typed = Amount::fromText(betrag_->text());
    const Conversion c =
        convertCurrency(settings_.currencies, settings_.euroCurrency, entryCurrency_, otherCurrency_, typed);
    std::swap(entryCurrency_, otherCurrency_);
    if (!betrag_->text().trimmed().isEmpty())
        betrag_->setText(fixedDecimalsText(c.amount.round(2), 2));
    updatePreview();
}

void TBuchen::updatePreview()
{
    if (loading_)
        return;
    AmountPreviewInput in;
    in.amountText = betrag_->text();
    in.mode = entryMode_;
    const int index = mwst_->currentIndex();
    if (index >= 0 && index < keys_.size()) {
        const QDate day = datum_->text().trimmed().isEmpty() ? ctx_.clock.today() : readDateText(datum_->text());
        in.rate = keys_[index].rateOn(day.isValid() ? day : ctx_.clock.today(), settings_.method);
        in.fromGross = keys_[index].fromGross;
    }
    in.entryCurrency = entryCurrency_;
    in.bookCurrency = settings_.bookCurrency;
    in.otherCurrency = entryCurrency_ == settings_.bookCurrency ? settings_.otherCurrency : settings_.bookCurrency;
    in.euro = settings_.euroCurrency;
    const AmountPreview p = amountPreview(in, settings_.currencies);
    lbText_->setText(p.lbText);
    lbBetrag_->setText(p.lbBetrag);
    lbBetrag_->setToolTip(p.lbBetragHint);
    label10_->setText(p.label10);
    betrag2_->setText(p.betrag2);
    lbBetrag2_->setText(p.lbBetrag2);
    lbDiffer_->setText(p.lbDiffer);
    lbDiffer_->setToolTip(p.lbDifferHint);
    lbDiffer_->setVisible(p.lbDifferVisible);
}

StoreRequest TBuchen::requestFromMask()
{
    StoreRequest r;
    if (current_)
        r = changeRequestOf(database(), *current_);
    PostingRecord& p = r.posting;
    p.buchungsnummer = belegnummer_->text();
    p.buchungstext = text_->currentText();
    p.kosten1 = kosten1_->currentText();
    p.kosten2 = kosten2_->currentText();
    if (mode_ == CashBook) {
        CashBookEntry c;
        c.cashAccount = cashAccount_;
        c.counterAccount = std::max<qint64>(accountNumberIn(kasse_), 0);
        c.expense = cbArt_->currentIndex() == 1;
        r.cashBook = c;
    } else {
        p.soll = std::max<qint64>(accountNumberIn(soll_), 0);
        p.haben = std::max<qint64>(accountNumberIn(haben_), 0);
    }
    const QDate typed = readDateText(datum_->text());
    r.inputs.dateText = typed.isValid() ? typed.toString(Qt::ISODate) : datum_->text();
    r.inputs.amountText = betrag_->text();
    r.inputs.mode = entryMode_;
    r.inputs.vatIndex = std::max(mwst_->currentIndex(), 0);
    r.inputs.rangeName = cbNummer_->currentText();
    r.inputs.entryCurrency = entryCurrency_ == settings_.bookCurrency ? 0 : entryCurrency_;
    r.viaPostAction = true;
    r.area = mode_ == Dialog ? 1 : 0;
    r.pickedOpenItem = pickedOpenItem_;
    return r;
}

void TBuchen::store()
{
    StoreRequest r = requestFromMask();
    if (r.posting.isStored() && r.posting.splittnummer > 0 && links_.openSplit) {
        splitPosting();
        return;
    }
    if (r.pickedOpenItem > 0 && links_.settleOpenItem && !links_.settleOpenItem(this, r))
        return;
    const bool wasNew = !r.posting.isStored();
    const bool atEnd = !wasNew && list_->rowCount() > 0 && list_->buchNr(list_->rowCount() - 1) == r.posting.buchNr
                       && !list_->canFetchMore();
    ErrorList hints;
    LinkedHooks hooks(links_, this);
    PostingEngine engine(database(), settings_, ctx_.ui, hooks, ctx_.clock, hints);
    const StoreResult result = engine.store(r);
    if (!hints.isEmpty())
        ctx_.ui.information(hints.lines().join(QLatin1Char('\r')));
    if (result.status == StoreStatus::Failed) {
        ctx_.ui.error(result.error);
        return;
    }
    if (result.status != StoreStatus::Stored)
        return;
    LastEntry& last = lastEntry();
    last.dateText = displayDate(result.posting.datum);
    last.soll = result.posting.soll ? QString::number(result.posting.soll) : QString();
    last.haben = result.posting.haben ? QString::number(result.posting.haben) : QString();
    last.kosten1 = result.posting.kosten1;
    last.kosten2 = result.posting.kosten2;
    last.text = result.posting.buchungstext;
    last.amountText = betrag_->text();
    last.mode = entryMode_;
    last.storedSinceOpen = true;
    storedSinceOpen_ = true;
    if (mode_ == CashBook)
        lastExpense_ = cbArt_->currentIndex() == 1;
    refreshList();
    if (wasNew || mode_ != Batch || atEnd)
        startNewRecord();
    else
        showPosting(result.posting.buchNr);
}

void TBuchen::discard()
{
    startNewRecord();
}

void TBuchen::enterPressed(QWidget* w)
{
    const auto go = [](QWidget* next) {
        next->setFocus(Qt::TabFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(next))
            e->selectAll();
    };
    if (w == cbNummer_) {
        belegnummer_->clear();
        go(belegnummer_);
    } else if (w == belegnummer_)
        go(datum_);
    else if (w == datum_)
        go(mode_ == CashBook ? static_cast<QWidget*>(kasse_) : soll_);
    else if (w == kasse_)
        go(cbArt_);
    else if (w == cbArt_)
        go(text_);
    else if (w == soll_)
        go(haben_);
    else if (w == haben_) {
        if (!text_->hasFocus() && !betrag_->hasFocus())
            go(text_);
    } else if (w == text_ || w == text_->lineEdit())
        go(betrag_);
    else if (w == betrag_)
        go(kostenPanel_->isVisible() ? static_cast<QWidget*>(kosten1_) : buchen_);
    else if (w == kosten1_ || w == kosten1_->lineEdit())
        go(kosten2_);
    else if (w == kosten2_ || w == kosten2_->lineEdit())
        go(buchen_);
    else if (auto* b = qobject_cast<QPushButton*>(w))
        b->click();
    else
        focusNextChild();
}

bool TBuchen::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible())
            break;
        enterPressed(w);
        return true;
    }
    case QEvent::FocusIn:
        if (auto* field = qobject_cast<QLineEdit*>(w); field && (field == soll_ || field == haben_ || field == kasse_))
            followAccount(field->text());
        break;
    case QEvent::FocusOut:
        if (w == soll_)
            leftDebit();
        else if (w == haben_)
            leftCredit();
        else if (w == kasse_)
            leftCash();
        break;
    default:
        break;
    }
    return ConnectedWindow::eventFilter(watched, event);
}

void TBuchen::showAccountSearch(bool debit)
{
    const AccountWindowsContext accounts{ctx_.state.Jahrverzeichnis, ctx_.state.Mandantverzeichnis, ctx_.state.AktJahr,
                                         &ctx_.ui};
    const QString chosen = TKonten_suche::run(accounts, this);
    if (chosen.isEmpty())
        return;
    QLineEdit* field = debit ? (mode_ == CashBook ? kasse_ : soll_) : haben_;
    field->setText(chosen);
    field->setFocus();
}

// ---------------------------------------------------------------- actions

void TBuchen::proposeNumber()
{
    QString error;
    const QString next = nextDocumentNumber(database(), cbNummer_->currentText(), &error);
    if (next.isEmpty() && !error.isEmpty()) {
        ctx_.ui.error(error);
        return;
    }
    belegnummer_->setText(next);
}

void TBuchen::copyPosting()
{
    const qint64 nr = listBuchNr();
    if (nr <= 0)
        return;
    const auto stored = postingtable::read(database(), nr);
    if (!stored)
        return;
    startNewRecord();
    loading_ = true;
    const StoreRequest shown = changeRequestOf(database(), *stored);
    datum_->setText(displayDate(stored->datum));
    soll_->setText(stored->soll ? QString::number(stored->soll) : QString());
    haben_->setText(stored->haben ? QString::number(stored->haben) : QString());
    if (mode_ == CashBook) {
        const CashBookEntry e = cashBookEntryOf(*stored, cashAccount_);
        kasse_->setText(e.counterAccount ? QString::number(e.counterAccount) : QString());
        setCashExpense(e.expense);
    }
    text_->setEditText(stored->buchungstext);
    kosten1_->setEditText(stored->kosten1);
    kosten2_->setEditText(stored->kosten2);
    betrag_->setText(shown.inputs.amountText);
    mwst_->setCurrentIndex(shown.inputs.vatIndex);
    loading_ = false;
    selectEntryMode(shown.inputs.mode);
    accountTyped(true);
    accountTyped(false);
    betrag_->setFocus();
}

void TBuchen::reversePosting()
{
    const qint64 nr = listBuchNr();
    if (mode_ != Dialog || nr <= 0)
        return;
    const auto stored = postingtable::read(database(), nr);
    if (!stored)
        return;
    StoreRequest reversal = reversalRequest(*stored);
    reversal.posting.mwst = stored->mwst;
    fillMaskFrom(reversal);
}

// A prepared entry (a reversal, a template line) in a new record, for the
// user to complete and store.
void TBuchen::fillMaskFrom(const StoreRequest& r)
{
    startNewRecord();
    loading_ = true;
    soll_->setText(r.posting.soll ? QString::number(r.posting.soll) : QString());
    haben_->setText(r.posting.haben ? QString::number(r.posting.haben) : QString());
    text_->setEditText(r.posting.buchungstext);
    betrag_->setText(r.inputs.amountText);
    const QDate date = QDate::fromString(r.inputs.dateText, Qt::ISODate);
    if (date.isValid())
        datum_->setText(displayDate(date));
    kosten1_->setEditText(r.posting.kosten1);
    kosten2_->setEditText(r.posting.kosten2);
    if (r.posting.mwst)
        mwst_->setCurrentIndex(listIndexOfKey(database(), *r.posting.mwst).value_or(0));
    loading_ = false;
    selectEntryMode(r.inputs.mode);
    accountTyped(true);
    accountTyped(false);
    betrag_->setFocus();
}

void TBuchen::searchPosting()
{
    TBu_suche search(ctx_, SearchTable::Postings, mode_ == Dialog ? 1 : 0, cashAccount_, this);
    if (search.exec() != QDialog::Accepted || search.chosen() <= 0)
        return;
    const qint64 nr = search.chosen();
    int row = list_->rowOf(nr);
    while (row < 0 && list_->canFetchMore()) {
        list_->fetchMore();
        row = list_->rowOf(nr);
    }
    if (row >= 0)
        grid_->selectRow(row);
    else if (mode_ != Dialog)
        showPosting(nr);
}

void TBuchen::discountCalculator()
{
    Skontorechner calc(Amount::fromText(betrag_->text()), this);
    const bool ok = calc.exec() == QDialog::Accepted;
    betrag_->setText(fixedDecimalsText(ok ? calc.result() : Amount::fromText(betrag_->text()).round(2), 2));
}

void TBuchen::splitPosting()
{
    if (!links_.openSplit)
        return;
    const StoreRequest current = requestFromMask();
    setEnabled(false);
    showMinimized();
    links_.openSplit(this, current);
    showNormal();
    setEnabled(true);
    refreshList();
    startNewRecord();
}

void TBuchen::applyTemplate()
{
    if (!links_.applyTemplate)
        return;
    // A single template comes back to the mask; a multi-line one is stored
    // as a split posting by the template window itself.
    const std::optional<StoreRequest> single = links_.applyTemplate(this);
    refreshList();
    if (single)
        fillMaskFrom(*single);
    else
        startNewRecord();
}

void TBuchen::settleAnyOpenItem()
{
    pickOpenItemFor(0);
}

void TBuchen::createOpenItem()
{
    const qint64 nr = current_ ? current_->buchNr : listBuchNr();
    if (nr <= 0)
        return;
    const auto stored = postingtable::read(database(), nr);
    if (!stored)
        return;
    if (stored->offen > 0) {
        if (links_.editOpenItem)
            links_.editOpenItem(this, nr);
        return;
    }
    QString refusal;
    if (!openItemAccountOf(stored->soll, stored->haben, &refusal)) {
        ctx_.ui.warning(refusal);
        return;
    }
    LinkedHooks hooks(links_, this);
    QString error;
    if (createOpenItemForPosting(database(), nr, betrag_->text(), hooks, ctx_.clock.now(), &error) < 0)
        ctx_.ui.warning(error);
    refreshList();
}

void TBuchen::editOpenItem()
{
    const qint64 nr = current_ ? current_->buchNr : listBuchNr();
    if (nr > 0 && links_.editOpenItem)
        links_.editOpenItem(this, nr);
}

void TBuchen::removeOpenItem()
{
    const qint64 nr = current_ ? current_->buchNr : listBuchNr();
    const auto stored = nr > 0 ? postingtable::read(database(), nr) : std::nullopt;
    if (!stored || stored->offen <= 0)
        return;
    Question q;
    q.kind = Question::Kind::Warning;
    q.caption = QStringLiteral("Frage");
    q.text = QStringLiteral("ACHTUNG:\nMöchten Sie wirklich den OP (offenen Posten)\ndieser Buchung entfernen");
    q.buttons = {QStringLiteral("&Entfernen"), QStringLiteral("&Abbruch")};
    q.defaultButton = 0;
    q.cancelButton = 1;
    if (ctx_.ui.ask(q) != 0)
        return;
    QString error;
    if (!removeOpenItemAndLink(database(), stored->offen, &error))
        ctx_.ui.error(error);
    if (current_)
        showPosting(nr);
    refreshList();
}

void TBuchen::followAccount(const QString& typed)
{
    if (links_.followAccount && !typed.trimmed().isEmpty())
        links_.followAccount(typed.trimmed());
}

// The option belongs to the program: the link flips it, and this window
// takes the new place at once (others at their next opening).
void TBuchen::swapMaskPosition()
{
    if (links_.toggleMaskPosition)
        links_.toggleMaskPosition();
    maskBelow_ = links_.toggleMaskPosition ? !ctx_.state.posting.tableBelow : !maskBelow_;
    placeMask();
}

void TBuchen::updateActions()
{
    const auto enable = [this](const char* name, bool on) { actions_.value(QString::fromLatin1(name))->setEnabled(on); };
    const bool listed = listBuchNr() > 0;
    enable("Action_Splitt", bool(links_.openSplit));
    splitten_->setEnabled(bool(links_.openSplit));
    enable("Action_Marco", bool(links_.applyTemplate));
    enable("Action_OPAusbuchen", bool(links_.pickOpenItem));
    opAusgleich_->setEnabled(bool(links_.pickOpenItem));
    enable("Action_OPBearbeiten", bool(links_.editOpenItem));
    enable("Action_OPAnlegen", current_.has_value() || listed);
    enable("Action_OPEntfernen", current_.has_value() || listed);
    enable("Action_Kopieren", listed);
    enable("Action_BuchungStornieren", mode_ == Dialog && listed);
    enable("Action_SpaltenDesigner", false);
    if (mode_ != Dialog)
        enable("DataSetDelete1", listed);
}

} // namespace kx::gui
