#include "splitgroup.h"

#include "documentnumbers.h"
#include "postingtable.h"

#include "store/database.h"

#include <QSqlQuery>

namespace kx {

// Edits one split group, a set of BUCHUNG lines that share a Splittnummer. open takes a stored
// group number or proposes a new one. reload reads the group's lines with their gross total and
// the first open item. fixedSide_ decides which account newLine copies from the last line.
// lineRequest puts a line into a store request that carries the group number, the open item and
// the group total. adopt takes over the number under which a new group was stored. closeSplitGroup
// ends editing: it asks when the lines do not balance, and it ungroups a lone line after checking
// it in a transaction.
std::optional<SplitGroup> SplitGroup::open(Database& year, qint64 number, QString* error)
{
    SplitGroup g;
    // A number of 0 or below asks for a new group, and its number comes from nextGroupNumber; a
    // result of 0 or below there fails the open.
    g.new_ = number <= 0;
    g.number_ = number > 0 ? number : nextGroupNumber(year, error);
    if (g.number_ <= 0 || !g.reload(year, error))
        return std::nullopt;
    // The total is rounded to cents once at open, and lineRequest later passes it as the open-item
    // amount.
    g.total_ = g.linesGross_.round(2);
    // Equal Soll on the first and last line: the debit side is fixed.
    if (!g.lines_.isEmpty())
        g.fixedSide_ = g.lines_.first().soll == g.lines_.last().soll     ? FixedSide::Debit
                       : g.lines_.first().haben == g.lines_.last().haben ? FixedSide::Credit
                                                                          : FixedSide::Debit;
    return g;
}

bool SplitGroup::reload(Database& year, QString* error)
{
    lines_.clear();
    linesGross_ = Amount();
    openItem_ = 0;
    // A proposed number is nobody's group yet; lines stored under it meanwhile
    // belong to another workstation's new group.
    if (new_)
        return true;
    const bool ok = year.forEachRow(QStringLiteral("SELECT ") + postingtable::kColumns
                                        + QStringLiteral(" FROM BUCHUNG WHERE Splittnummer = ? ORDER BY BuchNr"),
                                    {number_}, [&](const QSqlQuery& q) {
                                        PostingRecord p = postingtable::fromRow(q);
                                        linesGross_ += p.brutto;
                                        // Only the first line in BuchNr order that has a positive
                                        // Offen sets openItem_; the other lines keep their own
                                        // values.
                                        if (openItem_ == 0 && p.offen > 0)
                                            openItem_ = p.offen;
                                        lines_.append(p);
                                    });
    if (!ok && error)
        *error = year.lastError();
    return ok;
}

void SplitGroup::takeSideFrom(const PostingRecord& firstLine)
{
    // A line with both sides set, or with neither, leaves the side as it was.
    if (firstLine.soll != 0 && firstLine.haben == 0)
        fixedSide_ = FixedSide::Debit;
    else if (firstLine.haben != 0 && firstLine.soll == 0)
        fixedSide_ = FixedSide::Credit;
}

PostingRecord SplitGroup::newLine() const
{
    PostingRecord line;
    line.splittnummer = number_;
    // The first line of a group gets only the group number; the later lines copy the document
    // number, date, tax key and fixed account from the last line.
    if (lines_.isEmpty())
        return line;
    const PostingRecord& last = lines_.last();
    line.buchungsnummer = last.buchungsnummer;
    line.datum = last.datum;
    line.mwst = last.mwst;
    // With lines debiting 1200 to different credit accounts, Debit copies Soll 1200 into the new
    // line and leaves Haben for entry.
    if (fixedSide_ == FixedSide::Debit)
        line.soll = last.soll;
    else
        line.haben = last.haben;
    return line;
}

void SplitGroup::adopt(const PostingRecord& storedLine)
{
    // When a new group's number was taken elsewhere, the number stored with the line wins, and
    // later lines follow it.
    if (new_ && storedLine.splittnummer > 0)
        number_ = storedLine.splittnummer;
    new_ = false;
}

StoreRequest SplitGroup::lineRequest(PostingRecord line, CheckInputs inputs, int area) const
{
    StoreRequest r;
    // Lines added to a group that has an open item are linked to it, even when the line itself
    // carried another Offen.
    if (openItem_ > 0)
        line.offen = openItem_;
    line.splittnummer = number_;
    inputs.openItemAmount = fixedDecimalsAmount(total_, 2);
    r.posting = line;
    r.inputs = inputs;
    r.viaPostAction = true;
    r.area = area;
    // newGroup tells the store step whether the proposed number still has to be claimed.
    r.newGroup = new_;
    return r;
}

bool closeSplitGroup(Database& year, SplitGroup& group, UserQuestions& ui, QString* error)
{
    // A remainder that is not zero in cents asks the user; the function returns true only for
    // button 1, "Schliessen", and button 0 also answers a cancel.
    if (!group.remainder().round(2).isZero()) {
        Question q;
        q.kind = Question::Kind::Confirmation;
        q.caption = QStringLiteral("Frage");
        q.text = kRemainderNotZeroQuestion;
        q.buttons = {QStringLiteral("&Weiter"), QStringLiteral("Schliessen")};
        q.cancelButton = 0;
        return ui.ask(q) == 1;
    }
    // Groups with zero or several lines close unchanged; only a single line is taken out of its
    // group.
    if (group.lineCount() != 1)
        return true;
    ui.information(kSingleLineMessage);
    {
        // Decided on one line: a line added on another workstation since
        // keeps the group a group.
        Transaction t(year);
        QString readError;
        const PostingRecord& line = group.lines().first();
        const std::optional<PostingRecord> stored = postingtable::read(year, line.buchNr, &readError);
        // The count is queried only when the transaction is active and the line could be read;
        // otherwise lines stays invalid and the error path below reports why.
        const QVariant lines =
            t.isActive() && readError.isEmpty()
                ? year.scalar(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE Splittnummer = ?"), {group.number()})
                : QVariant();
        if (!lines.isValid() || year.failed()) {
            if (error)
                *error = readError.isEmpty() ? year.lastError() : readError;
            return false;
        }
        // A second line or a line that differs from the one read at open means another workstation
        // changed the group, so it stays as it is.
        if (lines.toLongLong() != 1 || stored != line) {
            if (error)
                *error = kSplitGroupChangedMeanwhile;
            return false;
        }
        // setGroup with 0 writes NULL, which takes the line out of the group, and a failed commit
        // reports the database error unless setGroup already gave one.
        if (!postingtable::setGroup(year, line.buchNr, 0, error) || !t.commit()) {
            if (error && error->isEmpty())
                *error = year.lastError();
            return false;
        }
    }
    // Reloading under the old number finds no lines, which leaves the group empty.
    return group.reload(year, error);
}

} // namespace kx
