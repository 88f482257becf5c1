/*
 * Lets the user pick one posting or template row from the company-year database. The dialog opens
 * its own connection to Jahrverzeichnis and fills the grid with every row of the requested kind at
 * once. It narrows the grid when the user searches one field for a pattern. what_ carries the
 * table, art and account into postingSearchAll and postingSearchQuery, which return SQL with
 * positional binds; run() executes that and hands the result to SearchModel, which captions the
 * headers and formats amounts and dates. Taking a row stores its BuchNr and accepts, so chosen()
 * is -1 unless a row was taken.
 */
#include "tbu_suche.h"

#include "books/companystate.h"
#include "common/numbers.h"
#include "common/userquestions.h"
#include "store/database.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Float columns in "###,###,###,###,##0.00", dates as the mask shows them,
// captions instead of field names.
class SearchModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Horizontal display headers arrive as field names and are swapped for captions; a name
    // missing from the table is shown unchanged, so BuchNr would stay BuchNr.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const QHash<QString, QString> captions = {
            {"Buchungsnummer", "Belegnummer"},  {"Datum", "Datum"},          {"Soll", "Sollkonto"},
            {"Haben", "Habenkonto"},            {"Brutto", "Brutto"},        {"Netto", "Netto"},
            {"USTBetrag", "USt-Betrag"},        {"MwSt", "MwSt-Schlüssel"}, {"USTSollKonto", "USt-Sollkonto"},
            {"USTHabenKonto", "USt-Habenkonto"}, {"Buchungstext", "Buchungstext"}, {"Kosten1", "Kostenstelle"},
            {"Kosten2", "Kostenträger"},        {"Splittnummer", "Splittnummer"}, {"Offen", "OP"},
            {"Termin", "Termin"}};
        const QVariant v = QSqlQueryModel::headerData(section, o, role);
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return captions.value(v.toString(), v.toString());
        return v;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QSqlQueryModel::data(index, role);
        // Any double in display role becomes amountText with two places, so every float column
        // reads as an amount, not only Brutto and Netto.
        if ((role == Qt::DisplayRole) && v.typeId() == QMetaType::Double)
            return amountText(2, v.toDouble());
        // Datum and Termin keep only their first ten characters, read as ISO yyyy-MM-dd and shown
        // as dd.MM.yyyy; a text that does not parse gives an invalid date and so an empty cell.
        if (role == Qt::DisplayRole && (record().fieldName(index.column()) == QLatin1String("Datum")
                                        || record().fieldName(index.column()) == QLatin1String("Termin")))
            return QDate::fromString(v.toString().left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
        // The base model has no alignment for this role, so the type is taken from the display
        // value; doubles sit right-aligned.
        if (role == Qt::TextAlignmentRole && QSqlQueryModel::data(index).typeId() == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return v;
    }
};

} // namespace

TBu_suche::TBu_suche(const PostingWindowsContext& context, SearchTable table, int art, qint64 account, QWidget* parent)
    : ConnectedWindow(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(context)
{
    // what_ must be complete before showAll() below, as both kinds of query are built from it.
    what_.table = table;
    what_.art = art;
    what_.account = account;
    setObjectName(QStringLiteral("TBu_suche"));
    setWindowTitle(QStringLiteral("Buchungen suchen"));

    field_ = new QComboBox(this);
    field_->setObjectName(QStringLiteral("CB_Feld"));
    field_->addItems(postingSearchFieldNames());
    // The box's index is what search() passes to postingSearchQuery, so it refers to the order of
    // postingSearchFieldNames.
    field_->setCurrentIndex(kPostingSearchDefaultField);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("ED_Suchbegriff"));
    text_->setToolTip(QStringLiteral("Suchbegriff:\r\n\r\nWildcard = %\r\nbeliebiges Zeichen = _\r\n\r\n"
                                     "z.B. %M__er% findet Maier, Meyer, Müller usw."));
    auto* find = new QPushButton(QStringLiteral("suchen"), this);
    find->setObjectName(QStringLiteral("BT_Suchen"));
    find->setDefault(true);
    auto* fresh = new QPushButton(QStringLiteral("neue Suche"), this);
    fresh->setObjectName(QStringLiteral("BT_NeueSuche"));
    auto* takeButton = new QPushButton(QStringLiteral("&Übernehmen"), this);
    takeButton->setObjectName(QStringLiteral("BT_Uebernehmen"));
    auto* close = new QPushButton(QStringLiteral("&Abbruch"), this);
    close->setObjectName(QStringLiteral("BT_Abbruch"));

    model_ = new SearchModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("welches Feld"), this));
    top->addWidget(field_);
    top->addWidget(new QLabel(QStringLiteral("Suchbegriff"), this));
    text_->setMinimumWidth(160);
    top->addWidget(text_, 1);
    top->addWidget(find);
    top->addWidget(fresh);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(takeButton);
    bottom->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(grid_, 1);
    v->addLayout(bottom);
    setTabOrder(field_, text_);
    setTabOrder(text_, find);
    setTabOrder(find, fresh);
    setTabOrder(fresh, grid_);
    setTabOrder(grid_, takeButton);
    setTabOrder(takeButton, close);
    resize(900, 460);

    connect(find, &QPushButton::clicked, this, &TBu_suche::search);
    connect(text_, &QLineEdit::returnPressed, this, &TBu_suche::search);
    // neue Suche only empties and focuses the text; the grid keeps the last result until the next
    // search.
    connect(fresh, &QPushButton::clicked, this, [this] {
        text_->clear();
        text_->setFocus();
    });
    connect(takeButton, &QPushButton::clicked, this, &TBu_suche::take);
    // A double-click takes the row just as Übernehmen does.
    connect(grid_, &QTableView::doubleClicked, this, &TBu_suche::take);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Every row of the kind is listed before any search, on the connection ConnectedWindow opened.
    showAll();
    text_->setFocus();
}

void TBu_suche::showAll()
{
    run(postingSearchAll(what_));
}

void TBu_suche::search()
{
    QString reason;
    const auto query = postingSearchQuery(what_, field_->currentIndex(), text_->text(), &reason);
    // An empty result means the text cannot be searched in that field; the reason is shown and the
    // grid keeps its rows.
    if (!query) {
        ctx_.ui.warning(kSearchNotPossible + reason);
        return;
    }
    run(*query);
}

void TBu_suche::run(const SqlFragment& f)
{
    QSqlQuery q = database().query();
    q.prepare(f.sql);
    // Binds are added in order, so f.binds must follow the placeholders of f.sql one for one.
    for (const QVariant& v : f.binds)
        q.addBindValue(v);
    // A failed query leaves the model and the grid as they were.
    if (!q.exec()) {
        ctx_.ui.warning(kSearchNotPossible + q.lastError().text());
        return;
    }
    model_->setQuery(std::move(q));
    // Only the fields a user searches by and reads; the keys stay hidden.
    static const QStringList shown = {"Buchungsnummer", "Datum", "Soll", "Haben", "Buchungstext", "Brutto",
                                      "Netto", "USTBetrag", "Kosten1", "Kosten2"};
    // Hidden columns stay in the model's record; take() reads BuchNr from it though the grid never
    // shows that column.
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnHidden(c, !shown.contains(model_->record().fieldName(c)));
    grid_->setColumnWidth(model_->record().indexOf(QStringLiteral("Buchungstext")), 220);
    // With no rows nothing is selected, and take() then returns without closing.
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
}

void TBu_suche::take()
{
    const QModelIndex i = grid_->currentIndex();
    // Without a current row the dialog stays open and chosen_ keeps its value.
    if (!i.isValid())
        return;
    chosen_ = model_->record(i.row()).value(QStringLiteral("BuchNr")).toLongLong();
    accept();
}

} // namespace kx::gui
