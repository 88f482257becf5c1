/*
 * Shows the postings of the current fiscal year as a journal: all postings, one account's, one
 * cost centre's or cost unit's, or the recapitulative statement, narrowed to a period and sorted
 * by up to two orders. buildWidgets creates the controls, restoreState puts back the saved
 * choices, and the first show starts rebuild, which reads the matching posting numbers into list_
 * and rows_. JournalModel then reads each posting from the year database through rows_ only when
 * the grid needs that row. The F keys, caught by eventFilter on the search field and the grid,
 * rebuild, search, mark, or open the one-row edit grid, whose changes go through PostingEngine and
 * are followed by a rebuild. Print and PDF export share printRequest, which gives the report a
 * copy of the list as it is shown.
 */
#include "tkonto_journal.h"

#include "accounts/accountrecord.h"
#include "accounts/costcentres.h"
#include "books/companystate.h"
#include "books/fiscalyearbounds.h"
#include "common/errorlist.h"
#include "common/numbers.h"
#include "posting/postingengine.h"
#include "posting/postingsettings.h"
#include "posting/storerequests.h"
#include "common/userquestions.h"
#include "posting/accountfield.h"
#include "posting/tbu_suche.h"
#include "report/reportfiles.h"
#include "report/tdruckerausgabe.h"
#include "reportdata/printkinds.h"
#include "reportdata/reportlocations.h"
#include "reports/statementrun.h"
#include "common/windowplacing.h"
#include "store/settingsstore.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

// The postings of the list as the grid shows them, read a page at a time
// as the grid comes to them.
class JournalModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the year database and reads records from it through rows_, so
    // it must not outlive that database.
    JournalModel(Database& year, QObject* parent) : QAbstractTableModel(parent), year_(year) {}

    // Both lists belong to the window and are not owned here. Each pointer must stay valid until
    // the next setRows call. The reset makes the view drop its cached rows, which is why rebuild
    // passes nullptr before it replaces the lists.
    void setRows(PostingPages* rows, const QList<RecapRow>* recap = nullptr)
    {
        beginResetModel();
        rows_ = rows;
        recap_ = recap;
        endResetModel();
    }
    // The recapitulative statement adds the partner's id and the line.
    void showRecapColumns(bool on) { recapColumns_ = on; }
    // Before the first setRows there are no rows. The table is flat, so a valid parent has no
    // children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !rows_ ? 0 : int(rows_->size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // There are twelve captions, plus two more columns for the recapitulative statement, which
        // gives fourteen.
        return parent.isValid() ? 0 : int(captions().size()) + (recapColumns_ ? 2 : 0);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Sections after the captions take their header from the two-item list. Section 12 gives
        // "USt-IdNr." and section 13 gives "USt-Zeile".
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return section < captions().size() ? captions().value(section)
                                               : QStringList{QStringLiteral("USt-IdNr."), QStringLiteral("USt-Zeile")}
                                                     .value(section - captions().size());
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!rows_ || !index.isValid())
            return {};
        const int c = index.column();
        // The amount columns 5 to 7 and the booking number in column 11 are right-aligned. All
        // other columns are left-aligned.
        if (role == Qt::TextAlignmentRole)
            return (c >= 5 && c <= 7) || c == 11 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        // A posting deleted since the list was read, or a page that could
        // not be read, shows an empty row until the list is rebuilt.
        const PostingRecord* found = rows_->at(year_, index.row());
        if (!found)
            return {};
        const PostingRecord& p = *found;
        switch (c) {
        case 0:
            return shortDateText(p.datum);
        case 1:
            return p.buchungsnummer;
        case 2:
            // An account number of 0 shows as an empty cell, and the same holds for the credit
            // account below.
            return p.soll ? QString::number(p.soll) : QString();
        case 3:
            return p.haben ? QString::number(p.haben) : QString();
        case 4:
            return p.buchungstext;
        case 5:
            return amountText(2, p.brutto.toDouble());
        case 6:
            return amountText(2, p.netto.toDouble());
        case 7:
            return amountText(2, p.ustBetrag.toDouble());
        case 8:
            return p.kosten1;
        case 9:
            return p.kosten2;
        case 10:
            // Art 1 shows as a dialog posting, and every other value shows as a batch posting.
            return p.art == 1 ? QStringLiteral("Dialog") : QStringLiteral("Stapel");
        case 11:
            return QString::number(p.buchNr);
        case 12:
            // recap_ is indexed by the same row as rows_, so both lists must be in the same order.
            // The size check gives an empty cell when the recap list is shorter.
            return recap_ && index.row() < recap_->size() ? recap_->at(index.row()).egId : QString();
        case 13:
            // A line number of 0 shows as an empty cell.
            return recap_ && index.row() < recap_->size() && recap_->at(index.row()).line()
                       ? QString::number(recap_->at(index.row()).line())
                       : QString();
        default:
            return {};
        }
    }
    static QStringList captions()
    {
        return {QStringLiteral("Datum"),  QStringLiteral("Belegnummer"), QStringLiteral("Soll"),
                QStringLiteral("Haben"),  QStringLiteral("Buchungstext"), QStringLiteral("Brutto"),
                QStringLiteral("Netto"),  QStringLiteral("MwSt"),         QStringLiteral("Kostenstelle"),
                QStringLiteral("Kostenträger"), QStringLiteral("Art"),          QStringLiteral("Buch.-Nr.")};
    }
    // After a posting is changed in place, as mark does, this tells the view to repaint the whole
    // row without a reset.
    void refreshRow(int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); }

private:
    Database& year_;
    PostingPages* rows_ = nullptr;
    const QList<RecapRow>* recap_ = nullptr;
    bool recapColumns_ = false;
};

namespace {

// The second grid hands over a cell still being typed in when "w&eiter" is
// pressed through its mnemonic, which leaves the focus where it is.
class EditGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // If the current cell has a widget, its content is written back to the item before storeEdit
    // reads the cells.
    void commitOpenEditor()
    {
        if (QWidget* editor = indexWidget(currentIndex()))
            commitData(editor);
    }
};

// The columns of the second grid (F7) and what they change.
enum EditColumn { EditDate, EditNumber, EditDebit, EditCredit, EditText, EditAmount, EditCost1, EditCost2, EditColumns };

const PlacementDefaults kPlacementDefaults{1180, 700, 900, 520, QStringLiteral("-1")};

QString monthName(int m)
{
    static const QStringList names = {
        QStringLiteral("Januar"),   QStringLiteral("Februar"), QStringLiteral("März"),     QStringLiteral("April"),
        QStringLiteral("Mai"),      QStringLiteral("Juni"),    QStringLiteral("Juli"),     QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    // QStringList::value gives an empty string for a month outside 1 to 12.
    return names.value(m - 1);
}

QString amountLabel(Amount a)
{
    return amountText(2, a.toDouble());
}

} // namespace

// Cost and recapitulative journals ignore the scope. Posting and account journals get a scope
// prefix, so Account with Batch gives "Stapel-Kontenjournal".
QString journalCaption(JournalMode mode, JournalScope scope)
{
    switch (mode) {
    case JournalMode::CostCentre:
        return QStringLiteral("Kostenstellenauswertung");
    case JournalMode::CostUnit:
        return QStringLiteral("Kostenträgerauswertung");
    case JournalMode::Recapitulative:
        return QStringLiteral("Zusammenfassende Meldung");
    case JournalMode::Postings:
    case JournalMode::Account:
        break;
    }
    const QString name = mode == JournalMode::Account ? QStringLiteral("Kontenjournal") : QStringLiteral("Buchungsjournal");
    if (scope == JournalScope::Batch)
        return QStringLiteral("Stapel-") + name;
    if (scope == JournalScope::Dialog)
        return QStringLiteral("Dialog-") + name;
    return name;
}

// The fiscal year bounds are read before buildWidgets, because the date edits start on them.
// restoreState runs after buildWidgets, because it fills combo boxes that buildWidgets creates.
TKonto_Journal::TKonto_Journal(const PostingWindowsContext& context, JournalMode mode, JournalScope scope,
                               QWidget* parent)
    : ConnectedWindow<QWidget>(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(context),
      mode_(mode), scope_(scope)
{
    setObjectName(QStringLiteral("TKonto_Journal"));
    setWindowTitle(journalCaption(mode, scope));
    QString error;
    year_ = readFiscalYearBounds(ctx_.state.Programmverzeichnis, ctx_.state.Mandantverzeichnis, ctx_.state.AktMandant,
                                 ctx_.state.AktJahr, &error);
    // If the bounds could not be read, the period falls back to the calendar year of AktJahr, from
    // 1 January to 31 December.
    if (!year_.isValid())
        year_ = {QDate(ctx_.state.AktJahr, 1, 1), QDate(ctx_.state.AktJahr, 12, 31)};
    // exportPdf hands this file chooser to the printer dialog. Keeping it in a member lets the
    // choice be swapped without changing exportPdf.
    chooseFile_ = [this](const QString& format) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("PDF-Export"), QString(),
                                            format + QStringLiteral(" (*.pdf)"));
    };
    // saveRecap uses this chooser for the XML and CSV files.
    chooseSave_ = [this](const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, QString(), filter);
    };
    buildWidgets();
    restoreState();
}

void TKonto_Journal::buildWidgets()
{
    // The toolbar: print, export, find and close.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A disabled action gets a tooltip saying when it will come. Its slot is still connected, and
    // the disabled actions get an empty one.
    const auto action = [this, bar](const char* name, const QString& caption, bool enabled, auto slot) {
        auto* a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        if (!enabled)
            a->setToolTip(caption + QStringLiteral(": folgt mit dem Export der Listen"));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("Action_Drucken", QStringLiteral("Drucken"), true, [this] { print(); });
    action("Action_PDF", QStringLiteral("PDF-Export"), true, [this] { exportPdf(); });
    bar->addSeparator();
    action("Action_Excel", QStringLiteral("Excel-Export"), false, [] {});
    action("Action_Word", QStringLiteral("Word-Export"), false, [] {});
    action("Action_CSV", QStringLiteral("CSV-Export"), false, [] {});
    action("Action_Spaltendesigner", QStringLiteral("Spaltendesigner"), false, [] {});
    bar->addSeparator();
    action("Action_BuchungSuchen", QStringLiteral("Buchung suchen"), true, [this] { findPosting(); });
    action("Action_Schliessen", QStringLiteral("Fenster schließen"), true, [this] { close(); });

    // What is listed: the account or the cost centre.
    auto* top = new QHBoxLayout;
    // In account mode, editingFinished first updates account_ and the name label. rebuild then
    // reads the account number again through filter().
    if (mode_ == JournalMode::Account) {
        auto* label = new QLabel(QStringLiteral("Konto:"), this);
        accountField_ = new QLineEdit(this);
        accountField_->setObjectName(QStringLiteral("ED_Konto"));
        accountField_->setPlaceholderText(QStringLiteral("Kontonummer eingeben"));
        accountField_->setToolTip(QStringLiteral("Kontonummer eingeben"));
        accountField_->setMaximumWidth(120);
        label->setBuddy(accountField_);
        acceptAccountDrops(accountField_);
        auto* find = accountSearchButton(ctx_, accountField_, "BT_KontoSuchen", this);
        find->setText(QStringLiteral("Konto suchen"));
        find->setToolTip(QStringLiteral("Konto suchen"));
        accountName_ = new QLabel(this);
        accountName_->setObjectName(QStringLiteral("LB_Kontoname"));
        accountName_->setMinimumWidth(260);
        top->addWidget(label);
        top->addWidget(accountField_);
        top->addWidget(find);
        top->addWidget(accountName_, 1);
        connect(accountField_, &QLineEdit::editingFinished, this, [this] {
            accountChanged();
            rebuild();
        });
        // Return moves the focus to the grid, so the F keys work on the list right away.
        connect(accountField_, &QLineEdit::returnPressed, this, [this] { grid_->setFocus(Qt::OtherFocusReason); });
    } else if (mode_ == JournalMode::CostCentre || mode_ == JournalMode::CostUnit) {
        auto* label = new QLabel(mode_ == JournalMode::CostCentre ? QStringLiteral("Kostenstelle:")
                                                                  : QStringLiteral("Kostenträger:"),
                                 this);
        costList_ = new QComboBox(this);
        costList_->setObjectName(QStringLiteral("CB_Kosten"));
        costList_->setMinimumWidth(280);
        label->setBuddy(costList_);
        const auto kind = mode_ == JournalMode::CostCentre ? CostKind::CostCentre : CostKind::CostUnit;
        // The entries are ordered by number and read "number | name". filter() cuts the number
        // back out at the '|'.
        for (const CostCentre& c : listCostCentres(database(), kind, CostCentreOrder::Nummer))
            costList_->addItem(c.nummer + QStringLiteral(" | ") + c.kostenstelle);
        // Nothing is chosen at the start, so the first rebuild has an empty cost number. printable
        // then refuses printing until a cost number is picked.
        costList_->setCurrentIndex(-1);
        top->addWidget(label);
        top->addWidget(costList_);
        top->addStretch(1);
        connect(costList_, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
    } else if (mode_ == JournalMode::Recapitulative) {
        // The check box is read by the XML file and by the print values. It does not trigger a
        // rebuild.
        corrected_ = new QCheckBox(QStringLiteral("berichtigte Anmeldung"), this);
        corrected_->setObjectName(QStringLiteral("CB_Berichtigt"));
        periodText_ = new QLabel(this);
        periodText_->setObjectName(QStringLiteral("LB_Zeitraum"));
        QFont bold = periodText_->font();
        bold.setBold(true);
        periodText_->setFont(bold);
        top->addWidget(new QLabel(QStringLiteral("Meldezeitraum:"), this));
        top->addWidget(periodText_);
        // The two files for online filing sit with the check box they depend
        // on; the toolbar has no room left for them.
        xmlButton_ = new QPushButton(QStringLiteral("XML-Ausgabe zur Onlineübertragung"), this);
        xmlButton_->setObjectName(QStringLiteral("BT_XML"));
        csvButton_ = new QPushButton(QStringLiteral("CSV-Ausgabe für ELSTER Formular"), this);
        csvButton_->setObjectName(QStringLiteral("BT_ElsterCSV"));
        connect(xmlButton_, &QPushButton::clicked, this, [this] { saveRecapXml(); });
        connect(csvButton_, &QPushButton::clicked, this, [this] { saveRecapCsv(); });
        top->addSpacing(24);
        top->addWidget(corrected_);
        top->addSpacing(24);
        top->addWidget(xmlButton_);
        top->addWidget(csvButton_);
        top->addStretch(1);
    }

    // The period.
    auto* periodBox = new QGroupBox(QStringLiteral("Zeitraum"), this);
    periodBox->setObjectName(QStringLiteral("GB_Zeitraum"));
    monthChoice_ = new QRadioButton(QStringLiteral("&Monat"), periodBox);
    monthChoice_->setObjectName(QStringLiteral("RB_Monat"));
    quarterChoice_ = new QRadioButton(QStringLiteral("&Quartal"), periodBox);
    quarterChoice_->setObjectName(QStringLiteral("RB_Quartal"));
    yearChoice_ = new QRadioButton(QStringLiteral("&Buchungsjahr"), periodBox);
    yearChoice_->setObjectName(QStringLiteral("RB_Buchungsjahr"));
    rangeChoice_ = new QRadioButton(QStringLiteral("freier &Zeitraum"), periodBox);
    rangeChoice_->setObjectName(QStringLiteral("RB_Zeitraum"));
    months_ = new QComboBox(periodBox);
    months_->setObjectName(QStringLiteral("CB_Monat"));
    for (int m = 1; m <= 12; ++m)
        months_->addItem(monthName(m));
    quarters_ = new QComboBox(periodBox);
    quarters_->setObjectName(QStringLiteral("CB_Quartal"));
    quarters_->addItems(quarterNames());
    from_ = new QDateEdit(year_.first, periodBox);
    from_->setObjectName(QStringLiteral("DP_von"));
    from_->setCalendarPopup(true);
    from_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    to_ = new QDateEdit(year_.last, periodBox);
    to_->setObjectName(QStringLiteral("DP_bis"));
    to_->setCalendarPopup(true);
    to_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    from_->setMinimumWidth(115);
    to_->setMinimumWidth(115);
    auto* pg = new QGridLayout(periodBox);
    pg->addWidget(monthChoice_, 0, 0);
    pg->addWidget(months_, 0, 1);
    pg->addWidget(quarterChoice_, 0, 2);
    pg->addWidget(quarters_, 0, 3);
    pg->addWidget(yearChoice_, 0, 4);
    pg->addWidget(rangeChoice_, 1, 0);
    pg->addWidget(new QLabel(QStringLiteral("von Datum"), periodBox), 1, 1, Qt::AlignRight);
    pg->addWidget(from_, 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("bis Datum"), periodBox), 1, 3, Qt::AlignRight);
    pg->addWidget(to_, 1, 4);
    pg->setColumnStretch(5, 1);
    // The year is checked before the toggled signals are connected, so building the window causes
    // no periodChanged.
    yearChoice_->setChecked(true);
    // toggled fires for the button turned off as well as the one turned on. Only the one turned on
    // calls periodChanged, so each switch causes one rebuild.
    for (QRadioButton* r : {monthChoice_, quarterChoice_, yearChoice_, rangeChoice_})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                periodChanged();
        });
    // activated fires only when the user picks an entry, not on setCurrentIndex, so restoreState
    // does not rebuild. Picking a month also selects the month choice.
    connect(months_, &QComboBox::activated, this, [this] {
        monthChoice_->setChecked(true);
        periodChanged();
    });
    connect(quarters_, &QComboBox::activated, this, [this] {
        quarterChoice_->setChecked(true);
        periodChanged();
    });
    // Finishing a date edit only rebuilds while the free range is chosen. Otherwise the dates are
    // just kept.
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::editingFinished, this, [this] {
            if (rangeChoice_->isChecked())
                periodChanged();
        });

    // The two orders.
    auto* orderBox = new QGroupBox(QStringLiteral("Sortierung"), this);
    orderBox->setObjectName(QStringLiteral("GB_Sortierung"));
    order1_ = new QComboBox(orderBox);
    order1_->setObjectName(QStringLiteral("CB_Sortierung1"));
    order2_ = new QComboBox(orderBox);
    order2_->setObjectName(QStringLiteral("CB_Sortierung2"));
    // The second order can be taken back: its first entry is none.
    order2_->addItem(QStringLiteral("(keine)"));
    for (QComboBox* c : {order1_, order2_}) {
        c->addItems(journalOrderNames());
        // Index -1 shows the placeholder. For order1, filter() passes this -1 on to
        // journalOrderOf.
        c->setCurrentIndex(-1);
        c->setPlaceholderText(c == order1_ ? QStringLiteral("nach Datum") : QStringLiteral("(keine)"));
        c->setMinimumWidth(170);
        connect(c, &QComboBox::activated, this, [this] { rebuild(); });
    }
    auto* og = new QGridLayout(orderBox);
    og->addWidget(new QLabel(QStringLiteral("1. Sortierung"), orderBox), 0, 0);
    og->addWidget(order1_, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("2. Sortierung"), orderBox), 1, 0);
    og->addWidget(order2_, 1, 1);

    auto* choices = new QHBoxLayout;
    choices->addWidget(periodBox, 3);
    choices->addWidget(orderBox, 1);
    // The hidden buttons keep their state. yearChoice_ stays checked, so the statement starts on
    // the whole fiscal year until a quarter is picked, which checks quarterChoice_.
    if (mode_ == JournalMode::Recapitulative) {
        // The statement is made per quarter, listed by partner and line.
        for (QWidget* w : periodBox->findChildren<QWidget*>())
            if (w != quarterChoice_ && w != quarters_)
                w->hide();
        orderBox->hide();
        choices->setStretch(0, 0);
        choices->addStretch(1);
    }

    // The second grid: one posting changed in place (F7).
    editPart_ = new QWidget(this);
    editPart_->setObjectName(QStringLiteral("PA_Aendern"));
    // There is one row with EditColumns columns, which is eight, in the order of the EditColumn
    // enum.
    editGrid_ = new EditGrid(1, EditColumns, editPart_);
    editGrid_->setObjectName(QStringLiteral("DBGrid_Aendern"));
    editGrid_->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Belegnummer"), QStringLiteral("Soll"),
                                          QStringLiteral("Haben"), QStringLiteral("Buchungstext"),
                                          QStringLiteral("Betrag"), QStringLiteral("Kostenstelle"),
                                          QStringLiteral("Kostenträger")});
    editGrid_->verticalHeader()->setVisible(false);
    editGrid_->horizontalHeader()->setSectionResizeMode(EditText, QHeaderView::Stretch);
    // The grid is fixed at the header height plus 30 pixels for its single row.
    editGrid_->setFixedHeight(editGrid_->horizontalHeader()->sizeHint().height() + 30);
    // The filter catches Escape here so it cancels the edit.
    editGrid_->installEventFilter(this);
    auto* further = new QPushButton(QStringLiteral("w&eiter"), editPart_);
    further->setObjectName(QStringLiteral("BT_Weiter"));
    further->setToolTip(QStringLiteral("speichert die Änderung und baut die Liste neu auf"));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), editPart_);
    cancel->setObjectName(QStringLiteral("BT_AendernAbbrechen"));
    connect(further, &QPushButton::clicked, this, [this] { storeEdit(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelEdit(); });
    auto* eh = new QHBoxLayout(editPart_);
    eh->setContentsMargins(0, 0, 0, 0);
    eh->addWidget(editGrid_, 1);
    auto* eb = new QVBoxLayout;
    eb->addWidget(further);
    eb->addWidget(cancel);
    eh->addLayout(eb);
    editPart_->hide();

    // The grid.
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid_Journal"));
    model_ = new JournalModel(database(), grid_);
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setAlternatingRowColors(true);
    // The eleven widths cover columns 0 to 10. Column 11 and the two recap columns keep the
    // default width.
    const int widths[] = {80, 100, 60, 60, 280, 95, 95, 85, 90, 90, 60};
    for (int c = 0; c < int(std::size(widths)); ++c)
        grid_->setColumnWidth(c, widths[c]);
    grid_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    // The grid filter handles the F keys. Up and Down pass through to the grid's own handling.
    grid_->installEventFilter(this);

    // The totals under the grid.
    auto* totals = new QHBoxLayout;
    // These are three pairs of caption and value labels. showTotals fills two or three of them,
    // depending on the list.
    for (int i = 0; i < 3; ++i) {
        totals_[i] = new QLabel(this);
        totals_[i]->setObjectName(QStringLiteral("LB_Summe%1").arg(i + 1));
        totalValues_[i] = new QLabel(this);
        totalValues_[i]->setObjectName(QStringLiteral("LB_Wert%1").arg(i + 1));
        totalValues_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totalValues_[i]->setMinimumWidth(110);
        QFont bold = totalValues_[i]->font();
        bold.setBold(true);
        totalValues_[i]->setFont(bold);
        totals->addWidget(totals_[i]);
        totals->addWidget(totalValues_[i]);
        totals->addSpacing(24);
    }
    totals->addStretch(1);

    // The search.
    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Suchen nach:"), this);
    searchColumn_ = new QComboBox(this);
    searchColumn_->setObjectName(QStringLiteral("CB_SuchFeld"));
    searchColumn_->addItems(journalSearchColumns());
    // The fifth search column is preselected.
    searchColumn_->setCurrentIndex(4);
    searchLabel->setBuddy(searchColumn_);
    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("ED_Suchen"));
    searchField_->setToolTip(QStringLiteral("F5 Liste neu aufbauen, F7 Buchung ändern, F8 suchen, F9 weitersuchen und markieren, "
                                            "F11 Buchung markieren, F12 Markierung entfernen"));
    searchField_->setMinimumWidth(220);
    // The search field filter turns Up and Down into grid moves and handles the F keys while the
    // focus stays in the field.
    searchField_->installEventFilter(this);
    searchAll_ = new QCheckBox(QStringLiteral("alles &druchsuchen"), this);
    searchAll_->setObjectName(QStringLiteral("CB_AllesDurchsuchen"));
    searchState_ = new QLabel(this);
    searchState_->setObjectName(QStringLiteral("LB_Suchstatus"));
    auto* keys = new QLabel(QStringLiteral("F5 neu · F7 ändern · F8 suchen · F9 weiter + markieren · F11/F12 markieren/Markierung weg"),
                            this);
    keys->setObjectName(QStringLiteral("LB_Tasten"));
    keys->setEnabled(false);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchColumn_);
    searchRow->addWidget(searchField_);
    searchRow->addWidget(searchAll_);
    searchRow->addWidget(searchState_, 1);
    searchRow->addWidget(keys);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 0, 6, 6);
    v->addWidget(bar);
    // top stays empty for the posting journal. It was never given a parent, so it is deleted here.
    if (!top->isEmpty())
        v->addLayout(top);
    else
        delete top;
    v->addLayout(choices);
    v->addLayout(searchRow);
    v->addWidget(editPart_);
    v->addWidget(grid_, 1);
    v->addLayout(totals);

    // Keyboard flow: what is listed, the period, the orders, the search, the grid.
    QList<QWidget*> order;
    if (accountField_)
        order << accountField_;
    if (costList_)
        order << costList_;
    order << monthChoice_ << months_ << quarterChoice_ << quarters_ << yearChoice_ << rangeChoice_ << from_ << to_;
    if (corrected_)
        order << corrected_ << xmlButton_ << csvButton_;
    order << order1_ << order2_ << searchColumn_ << searchField_ << searchAll_ << grid_;
    // Each widget is linked to the next, in the order of the list.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Cost centre and cost unit journals share one settings section, so they share their placement and
// their saved choices.
QString TKonto_Journal::section() const
{
    switch (mode_) {
    case JournalMode::Postings:
        return QStringLiteral("WINPOS\\BUCHUNGSJORNAL");
    case JournalMode::Account:
        return QStringLiteral("WINPOS\\KONTENJORNAL");
    case JournalMode::Recapitulative:
        return QStringLiteral("WINPOS\\ZM_Meldung");
    case JournalMode::CostCentre:
    case JournalMode::CostUnit:
        break;
    }
    return QStringLiteral("WINPOS\\KONTENSTELLEN");
}

// The index lambda turns a saved text into an index, or -1 when it is not a number or is out of
// range. For example, "7" with 5 entries gives -1, and the placeholder shows.
void TKonto_Journal::restoreState()
{
    const WindowPlacement p = readWindowPlacement(ctx_.settings, section(), kPlacementDefaults);
    placeWindow(this, p);
    const auto index = [](const QString& text, int count) {
        bool ok = false;
        const int i = text.toInt(&ok);
        return ok && i >= 0 && i < count ? i : -1;
    };
    order1_->setCurrentIndex(index(p.sort, order1_->count()));
    order2_->setCurrentIndex(index(ctx_.settings.readString(section(), QStringLiteral("SORT2")), order2_->count()));
    // A missing or bad month or quarter gives -1, and std::max turns that into the first entry.
    months_->setCurrentIndex(std::max(0, index(ctx_.settings.readString(section(), QStringLiteral("MONAT")), 12)));
    quarters_->setCurrentIndex(std::max(0, index(ctx_.settings.readString(section(), QStringLiteral("QUARTAL")), 4)));
    // The window opens on the whole fiscal year, whatever period was chosen last.
    if (accountField_) {
        // setText does not emit editingFinished, so accountChanged is called directly. The list
        // itself is read on the first show.
        accountField_->setText(ctx_.settings.readString(section(), QStringLiteral("LKONTO")));
        accountChanged();
    }
}

void TKonto_Journal::closeEvent(QCloseEvent* event)
{
    // The order1 index travels in the placement's sort field, which restoreState reads back as
    // p.sort.
    writeWindowPlacement(ctx_.settings, section(), currentPlacement(this, QString::number(order1_->currentIndex())));
    ctx_.settings.writeString(section(), QStringLiteral("SORT2"), QString::number(order2_->currentIndex()));
    ctx_.settings.writeString(section(), QStringLiteral("MONAT"), QString::number(months_->currentIndex()));
    ctx_.settings.writeString(section(), QStringLiteral("QUARTAL"), QString::number(quarters_->currentIndex()));
    // The period choice is saved as 0 for month, 1 for quarter, 2 for the fiscal year and 3 for
    // the free range. restoreState does not read it.
    const int choice = monthChoice_->isChecked() ? 0 : quarterChoice_->isChecked() ? 1 : rangeChoice_->isChecked() ? 3 : 2;
    ctx_.settings.writeString(section(), QStringLiteral("ZEITRAUM"), QString::number(choice));
    if (accountField_)
        ctx_.settings.writeString(section(), QStringLiteral("LKONTO"), accountField_->text().trimmed());
    QWidget::closeEvent(event);
}

void TKonto_Journal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show builds the list. Later show events, for example after the window is
    // minimized, leave it as it is.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The list may take a moment: the window shows first.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void TKonto_Journal::accountChanged()
{
    // account_ is cleared first, so an empty or unknown account leaves no account.
    // reportAccountText then returns an empty text.
    account_.reset();
    const QString typed = accountField_->text().trimmed();
    if (typed.isEmpty()) {
        accountName_->clear();
        return;
    }
    const auto number = parseAccountNumber(typed);
    // A text that does not parse as an account number is treated as an unknown account.
    const auto name = number ? accountName(database(), *number) : std::nullopt;
    if (!name) {
        accountName_->setText(QStringLiteral("unbekanntes Konto"));
        return;
    }
    accountName_->setText(*name);
    account_ = JournalAccountInfo{*number, *name, false};
}

// An invalid free range falls back to the fiscal year here without a message. periodChanged is
// where the warning is shown.
EvaluationPeriod TKonto_Journal::currentPeriod() const
{
    const int fiscalYear = ctx_.state.AktJahr;
    if (monthChoice_->isChecked())
        return monthEvaluationPeriod(fiscalYear, year_, months_->currentIndex() + 1);
    if (quarterChoice_->isChecked())
        return quarterEvaluationPeriod(fiscalYear, year_, quarters_->currentIndex());
    if (rangeChoice_->isChecked()) {
        QString error;
        if (const auto free = freeEvaluationPeriod(from_->date(), to_->date(), &error))
            return *free;
    }
    return fiscalYearEvaluationPeriod(fiscalYear, year_);
}

void TKonto_Journal::periodChanged()
{
    // For an invalid free range, the warning is shown and the old list stays, with no rebuild.
    if (rangeChoice_->isChecked()) {
        QString error;
        if (!freeEvaluationPeriod(from_->date(), to_->date(), &error)) {
            ctx_.ui.warning(error);
            return;
        }
    }
    rebuild();
}

JournalFilter TKonto_Journal::filter() const
{
    JournalFilter f;
    f.mode = mode_;
    f.scope = scope_;
    if (accountField_) {
        const auto number = parseAccountNumber(accountField_->text().trimmed());
        // An account text that does not parse gives account 0.
        f.account = number.value_or(0);
    }
    if (costList_)
        f.costNumber = costList_->currentText().section(QLatin1Char('|'), 0, 0).trimmed();
    const EvaluationPeriod period = currentPeriod();
    // For the whole fiscal year, f.period keeps its default value.
    if (!period.wholeYear())
        f.period = period.range;
    f.first = journalOrderOf(order1_->currentIndex());
    // Index 0 ("(keine)") and -1 leave the second order unset. Index k from 1 up maps to order
    // k-1, so index 2 gives the same order as order1 index 1.
    if (order2_->currentIndex() >= 1)
        f.second = journalOrderOf(order2_->currentIndex() - 1);
    f.receivablesCollective = ctx_.state.SammelkontoForderungen;
    f.payablesCollective = ctx_.state.SammelkontoVerbindlichkeiten;
    return f;
}

int TKonto_Journal::currentRow() const
{
    return grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
}

// Returns a copy, so the caller's record stays valid when rows_ reads its pages again.
std::optional<PostingRecord> TKonto_Journal::postingAt(int row)
{
    const PostingRecord* p = rows_.at(database(), row);
    return p ? std::optional(*p) : std::nullopt;
}

void TKonto_Journal::setCurrentRow(int row)
{
    // Rows out of range are ignored. The -1 that selectPostingAgain gives for an empty list
    // therefore leaves the selection alone.
    if (row < 0 || row >= model_->rowCount())
        return;
    grid_->setCurrentIndex(model_->index(row, 0));
    grid_->scrollTo(model_->index(row, 0));
}

void TKonto_Journal::rebuild()
{
    if (mode_ == JournalMode::Recapitulative) {
        rebuildRecap();
        return;
    }
    // The booking number of the current row is kept, so the same posting can be selected again
    // after the reread. 0 means there was none.
    const int row = currentRow();
    const qint64 kept = row >= 0 ? rows_.buchNr(row) : 0;
    QString error;
    QVector<qint64> numbers;
    auto read = readJournalNumbers(database(), filter(), &numbers, &error);
    // The model lets go of rows_ before list_ and rows_ change, so the view never reads a list
    // that is half replaced.
    model_->setRows(nullptr);
    // If the read fails, the list and the totals are emptied before the error shows.
    if (!read) {
        list_ = JournalList();
        rows_.clear();
        model_->setRows(&rows_);
        showTotals();
        ctx_.ui.error(error);
        return;
    }
    list_ = std::move(*read);
    // rows_ gets only the numbers. The records are read a page at a time when the grid asks for
    // them.
    rows_.showNumbers(std::move(numbers));
    model_->setRows(&rows_);
    selectPostingAgain(kept);
    showTotals();
}

// After a rebuild the posting that was current stays current; else the first.
void TKonto_Journal::selectPostingAgain(qint64 buchNr)
{
    // Booking number 0 means nothing was kept. A posting no longer in the list also falls back to
    // the first row, or to none when the list is empty.
    const int found = buchNr ? rows_.rowOf(buchNr) : -1;
    setCurrentRow(found >= 0 ? found : rows_.isEmpty() ? -1 : 0);
}

void TKonto_Journal::rebuildRecap()
{
    const int row = currentRow();
    const qint64 kept = row >= 0 ? rows_.buchNr(row) : 0;
    const EvaluationPeriod period = currentPeriod();
    periodText_->setText(period.text);
    QString error;
    // For the whole fiscal year, no range is passed.
    auto read = readRecapitulative(database(), period.wholeYear() ? std::nullopt : std::optional(period.range), &error);
    model_->setRows(nullptr);
    // list_ is emptied, so showTotals finds no totals and leaves the labels blank.
    list_ = JournalList();
    recapRows_.clear();
    QList<PostingRecord> postings;
    if (read) {
        recapRows_ = std::move(*read);
        for (const RecapRow& r : recapRows_)
            postings.append(r.posting);
    }
    // Unlike rebuild, the records are handed over whole. They are in the same order as recapRows_,
    // which the recap columns of the model rely on.
    rows_.showRecords(postings);
    // This is set before setRows, so the reset there already reports the two extra columns.
    model_->showRecapColumns(true);
    model_->setRows(&rows_, &recapRows_);
    // A failed read leaves an empty list, and the error is shown after the model is reset.
    if (!read)
        ctx_.ui.error(error);
    selectPostingAgain(kept);
    // The statement shows no totals.
    showTotals();
}

bool TKonto_Journal::saveRecapXml()
{
    return saveRecap(true);
}

bool TKonto_Journal::saveRecapCsv()
{
    return saveRecap(false);
}

// A cancelled file dialog returns false with no message. Both files are written from recapRows_ as
// they were last read, not read again.
bool TKonto_Journal::saveRecap(bool xml)
{
    const QString path = xml ? chooseSave_(QStringLiteral("XML-Datei für Onlineformular erzeugen"),
                                           QStringLiteral("XML-Datei (*.XML *.xml)"))
                             : chooseSave_(QStringLiteral("CSV-Datei für ELSTER Formular erzeugen"),
                                           QStringLiteral("CSV-Datei (*.CSV *.csv)"));
    if (path.isEmpty())
        return false;
    QString error;
    QString text;
    if (xml) {
        NameList mandant;
        // Only the XML file needs the company values. If they cannot be read, nothing is written.
        if (!readCompanyValues(ctx_.state.Programmverzeichnis, ctx_.state.AktMandant, mandant, &error)) {
            ctx_.ui.error(error);
            return false;
        }
        // currentPeriod() is evaluated again, so it gives the text shown in periodText_ as long as
        // the period was not changed without a rebuild.
        text = recapXml(recapCompanyOf(mandant, ctx_.state.AktJahr), currentPeriod().text, corrected_->isChecked(),
                        recapRows_);
    } else {
        text = recapCsv(recapRows_);
    }
    if (!saveRecapFile(path, text, &error)) {
        ctx_.ui.error(error);
        return false;
    }
    // No web page is opened from here: the form is filled in the browser by the user.
    ctx_.ui.information(recapSavedMessage(path));
    return true;
}

void TKonto_Journal::showTotals()
{
    // All six labels are cleared first, so a list without totals shows nothing.
    for (int i = 0; i < 3; ++i) {
        totals_[i]->clear();
        totalValues_[i]->clear();
    }
    if (!list_.totals)
        return;
    const JournalTotals& t = *list_.totals;
    // With an account, the labels show the balance, debit and credit. Otherwise only gross and tax
    // are shown, and the third pair stays empty.
    if (t.withAccount) {
        const std::pair<const char*, Amount> shown[] = {
            {"Saldo aus der Buchungsliste:", t.balance}, {"Soll:", t.debit}, {"Haben:", t.credit}};
        for (int i = 0; i < 3; ++i) {
            totals_[i]->setText(QString::fromUtf8(shown[i].first));
            totalValues_[i]->setText(amountLabel(shown[i].second));
        }
    } else {
        totals_[0]->setText(QStringLiteral("Gesamtbrutto:"));
        totalValues_[0]->setText(amountLabel(t.gross));
        totals_[1]->setText(QStringLiteral("MwSt-Summe:"));
        totalValues_[1]->setText(amountLabel(t.tax));
    }
}

bool TKonto_Journal::search(bool markFound)
{
    // The search starts from the current row, and -1 when there is none. A returned -1 means
    // nothing was found.
    const int from = currentRow();
    QString error;
    const int found = findInJournal(database(), rows_, searchColumn_->currentIndex(), searchField_->text(), from,
                                    searchAll_->isChecked(), &error);
    // An error is shown even when a row was still found.
    if (!error.isEmpty())
        ctx_.ui.error(error);
    if (found < 0) {
        searchState_->setText(QStringLiteral("nicht gefunden"));
        return false;
    }
    searchState_->clear();
    setCurrentRow(found);
    // F9 marks the posting that was found. F8 only selects it.
    if (markFound)
        mark(true);
    return true;
}

void TKonto_Journal::mark(bool on)
{
    const int row = currentRow();
    if (row < 0)
        return;
    QString error;
    // markPosting returns the new posting text. The record in rows_ is replaced with it, so the
    // grid shows the change without a rebuild.
    const auto text = markPosting(database(), rows_.buchNr(row), on, &error);
    if (!text) {
        ctx_.ui.error(error);
        return;
    }
    if (const PostingRecord* shown = rows_.at(database(), row)) {
        PostingRecord marked = *shown;
        marked.buchungstext = *text;
        rows_.replace(marked);
    }
    model_->refreshRow(row);
}

bool TKonto_Journal::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the edit grid cancels the edit instead of going to the grid's own handling.
    if (watched == editGrid_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelEdit();
        return true;
    }
    if ((watched == searchField_ || watched == grid_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // In the grid itself, Up and Down break out of the switch and reach the grid's default
            // handling.
            if (watched != searchField_)
                break;
            // From the search field, this moves the grid selection by one within the list. For
            // example, Down with no current row, which is -1, goes to row 0.
            setCurrentRow(std::clamp(currentRow() + (key == Qt::Key_Up ? -1 : 1), 0, rows_.size() - 1));
            return true;
        case Qt::Key_F5:
            rebuild();
            return true;
        case Qt::Key_F7:
            editCurrent();
            return true;
        case Qt::Key_F8:
            search(false);
            return true;
        case Qt::Key_F9:
            search(true);
            return true;
        case Qt::Key_F11:
            mark(true);
            return true;
        case Qt::Key_F12:
            mark(false);
            return true;
        default:
            break;
        }
    }
    // All other events go to the base class filter.
    return ConnectedWindow<QWidget>::eventFilter(watched, event);
}

QString TKonto_Journal::reportAccountText() const
{
    // For cost journals, this is the combo text "number | name". For the account journal, it is
    // the number and name from account_, or empty.
    if (costList_)
        return costList_->currentText();
    return account_ ? QString::number(account_->number) + QLatin1Char(' ') + account_->name : QString();
}

// A cost journal needs its cost number, and an empty list prints nothing;
// both are refused before any dialog opens.
bool TKonto_Journal::printable(const JournalFilter& f) const
{
    const bool costs = f.mode == JournalMode::CostCentre || f.mode == JournalMode::CostUnit;
    // readWholeNumber of the cost number gives 0 when no cost entry is chosen. That case gets a
    // message.
    if (costs && readWholeNumber(f.costNumber) == 0) {
        ctx_.ui.information(kChooseCostCentre);
        return false;
    }
    // An empty list is refused without a message.
    return !rows_.isEmpty();
}

std::optional<TKonto_Journal::PrintRequest> TKonto_Journal::printRequest()
{
    // The session report values are filled before the dialog opens. The report reads the account
    // and period text from them.
    ReportValues& values = sessionReportValues();
    const EvaluationPeriod period = currentPeriod();
    if (mode_ == JournalMode::Recapitulative) {
        if (recapRows_.isEmpty())
            return std::nullopt;
        values.period = period.text;
        values.corrected = corrected_->isChecked();
        const std::optional<DateRange> range = period.wholeYear() ? std::nullopt : std::optional(period.range);
        // The builder gets its own copy of the rows, so a later rebuild does not change a job that
        // is already set up.
        const QList<RecapRow> shown = recapRows_;
        return PrintRequest{printkind::RecapitulativePosting, kRecapProject,
                            [state = &ctx_.state, range, shown](QString* problem) {
                                return buildRecapPrintJob(reportContextOf(*state), range, shown, problem);
                            }};
    }
    const JournalFilter f = filter();
    if (!printable(f))
        return std::nullopt;
    values.account = reportAccountText();
    values.period = period.text;
    const JournalList shown = list_;
    // The journal builder captures a copy of the filter and the shown list, so the report lists
    // what the grid showed.
    return PrintRequest{1, journalProject(f), [state = &ctx_.state, f, shown](QString* problem) {
                            return buildJournalPrintJob(reportContextOf(*state), f, shown, problem);
                        }};
}

void TKonto_Journal::print()
{
    // No request means there is nothing to print, so no dialog opens.
    if (const auto request = printRequest())
        showPrintDialog(ctx_.state, ctx_.ui, this, request->kind, request->project, request->build);
}

// Uses the same request as print, but goes straight to PDF output with chooseFile_ as the file
// chooser.
void TKonto_Journal::exportPdf()
{
    const auto request = printRequest();
    if (!request)
        return;
    const ReportContext context = reportContextOf(ctx_.state);
    TDruckerausgabe dialog(context, ctx_.ui, request->kind,
                           reportProjectPath(context.programDirectory, request->project), std::nullopt, this);
    dialog.setJobBuilder(request->build);
    dialog.setFileChooser(chooseFile_);
    dialog.run(PrintDestination::Pdf);
}

void TKonto_Journal::findPosting()
{
    const int row = currentRow();
    const PostingRecord* current = row >= 0 ? rows_.at(database(), row) : nullptr;
    // A journal limited to one scope passes that scope's value as the art. For all scopes, the
    // current posting's art is used, or 1 when no row is current.
    const int art = scope_ != JournalScope::All ? int(scope_) : current ? current->art : 1;
    TBu_suche dialog(ctx_, SearchTable::Postings, art, 0, this);
    dialog.exec();
    // A chosen value below 0 means the dialog was closed without a choice.
    if (dialog.chosen() < 0)
        return;
    if (const int found = rows_.rowOf(dialog.chosen()); found >= 0) {
        setCurrentRow(found);
        return;
    }
    // If the posting was found but lies outside the list's filter, the user is told in the status
    // label.
    searchState_->setText(QStringLiteral("Die Buchung ist nicht in dieser Liste."));
}

void TKonto_Journal::editCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    QString error;
    const PostingRecord* current = rows_.at(database(), row, &error);
    if (!current) {
        // An empty error with no record means the posting was deleted since the list was read, so
        // the message names its booking number.
        ctx_.ui.error(error.isEmpty() ? QStringLiteral("Die Buchung %1 gibt es nicht mehr.").arg(rows_.buchNr(row)) : error);
        return;
    }
    // The record is copied into editing_, so rereading the pages of rows_ does not change the
    // posting being edited.
    editing_ = *current;
    const PostingRecord& p = *editing_;
    // A pure tax posting has a gross amount but zero net. For it, the amount cell shows the tax
    // amount instead of the gross, for example tax 19.00 instead of gross 19.00 with net 0.
    const bool pureTax = !p.brutto.isZero() && p.netto.isZero();
    const QString texts[EditColumns] = {shortDateText(p.datum),
                                        p.buchungsnummer,
                                        QString::number(p.soll),
                                        QString::number(p.haben),
                                        p.buchungstext,
                                        amountText(2, (pureTax ? p.ustBetrag : p.brutto).toDouble()),
                                        p.kosten1,
                                        p.kosten2};
    for (int c = 0; c < EditColumns; ++c)
        editGrid_->setItem(0, c, new QTableWidgetItem(texts[c]));
    editPart_->show();
    // The cursor starts in the text column.
    editGrid_->setCurrentCell(0, EditText);
    editGrid_->setFocus(Qt::OtherFocusReason);
}

void TKonto_Journal::cancelEdit()
{
    editing_.reset();
    editPart_->hide();
    // The focus returns to the search field, so the F keys work again at once.
    searchField_->setFocus(Qt::OtherFocusReason);
}

bool TKonto_Journal::storeEdit()
{
    if (!editing_)
        return false;
    // The mnemonic does not move the focus, so a cell still being typed in is committed first, or
    // its text would be lost.
    static_cast<EditGrid*>(editGrid_)->commitOpenEditor();
    const auto text = [this](int c) { return editGrid_->item(0, c) ? editGrid_->item(0, c)->text().trimmed() : QString(); };
    QString error;
    const auto settings = readPostingSettings(ctx_.state, &error);
    if (!settings) {
        ctx_.ui.error(error);
        return false;
    }
    // The request starts from the posting as it was read. Fields the grid does not show keep their
    // values.
    StoreRequest r = changeRequestOf(*editing_);
    // The date must have two-digit day and month and a four-digit year, separated by dots. Any
    // other form is refused before the engine runs.
    const QDate date = QDate::fromString(text(EditDate), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid()) {
        ctx_.ui.warning(QStringLiteral("Das Datum ist ungültig: ") + text(EditDate));
        return false;
    }
    const auto debit = parseAccountNumber(text(EditDebit));
    const auto credit = parseAccountNumber(text(EditCredit));
    if (!debit || !credit) {
        ctx_.ui.warning(QStringLiteral("Bitte eine gültige Kontonummer eingeben."));
        return false;
    }
    r.inputs.dateText = date.toString(Qt::ISODate);
    r.posting.datum = date;
    r.posting.buchungsnummer = text(EditNumber);
    r.posting.soll = *debit;
    r.posting.haben = *credit;
    r.posting.buchungstext = text(EditText);
    // The amount goes in as typed. Reading it is left to the request and the engine.
    r.inputs.setTypedAmount(text(EditAmount));
    r.posting.kosten1 = text(EditCost1);
    r.posting.kosten2 = text(EditCost2);
    ErrorList hints;
    PostingHooks hooks;
    PostingEngine engine(database(), *settings, ctx_.ui, hooks, ctx_.clock, hints);
    const StoreResult result = engine.store(r);
    // Engine hints are gathered and shown together in one warning window, whatever the result.
    if (!hints.isEmpty())
        ctx_.ui.inform(Question::Kind::Warning, QStringLiteral("Hinweisfenster"), hints.lines().join(QLatin1Char('\n')));
    if (result.status == StoreStatus::Failed)
        ctx_.ui.error(result.error);
    // Any status other than Stored keeps the edit grid open. Only Failed shows an error.
    if (result.status != StoreStatus::Stored)
        return false;
    // After a store, the edit closes and the list is rebuilt, and rebuild selects the changed
    // posting again.
    cancelEdit();
    rebuild();
    return true;
}

} // namespace kx::gui
