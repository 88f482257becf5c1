#include "postinglistmodel.h"

#include "common/numbers.h"
#include "store/database.h"

#include <QFont>
#include <QSqlQuery>

namespace kx::gui {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT BuchNr, Buchungsnummer, Datum, Buchungstext, Soll, Haben, Brutto, Netto, USTBetrag, USTSollKonto, "
    "USTHabenKonto, Kosten1, Kosten2, Splittnummer FROM BUCHUNG WHERE ");

const char* const kCaptions[] = {"BuchNr",       "Belegnummer",  "Datum",           "Buchungstext", "Sollkonto",
                                 "Habenkonto",   "Brutto",       "Netto",           "USt-Betrag",   "USt-Sollkonto",
                                 "USt-Habenkonto", "Kostenstelle", "Kostenträger", "Splittnummer"};

bool isAmountColumn(int column)
{
    return column >= 6 && column <= 8;
}

} // namespace

PostingListModel::PostingListModel(Database& year, QObject* parent) : QSqlQueryModel(parent), db_(year) {}

void PostingListModel::setFilter(const PostingListFilter& filter)
{
    filter_ = filter;
    refresh();
}

void PostingListModel::refresh()
{
    if (!db_.isOpen()) {
        clear();
        return;
    }
    const PostingListQuery q = postingListQuery(db_, filter_);
    QSqlQuery query = db_.query();
    query.setForwardOnly(false);
    query.prepare(kSelect + q.where.sql + QStringLiteral(" ORDER BY ") + q.orderBy);
    for (const QVariant& v : q.where.binds)
        query.addBindValue(v);
    query.exec();
    // setQuery fetches the first page only; the view asks for more as it scrolls.
    setQuery(std::move(query));
    for (int c = 0; c < int(std::size(kCaptions)); ++c)
        setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kCaptions[c]));
}

qint64 PostingListModel::buchNr(int row) const
{
    return row < 0 || row >= rowCount() ? 0 : QSqlQueryModel::data(index(row, 0)).toLongLong();
}

int PostingListModel::rowOf(qint64 nr) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (buchNr(r) == nr)
            return r;
    return -1;
}

QVariant PostingListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::FontRole) {
        if (QSqlQueryModel::data(this->index(index.row(), kSplitColumn)).toLongLong() > 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole && (isAmountColumn(index.column()) || (index.column() >= 4 && index.column() <= 10)))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    const QVariant v = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || v.isNull())
        return v;
    if (isAmountColumn(index.column()))
        return amountText(2, v.toDouble());
    if (index.column() == 2)
        return QDate::fromString(v.toString().left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    if ((index.column() >= 4 && index.column() <= 5) || (index.column() >= 9 && index.column() <= 10))
        return v.toLongLong() == 0 ? QVariant(QString()) : v;
    return v;
}

} // namespace kx::gui
