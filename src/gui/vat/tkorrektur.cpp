/*
 * Shows the posting that stopped the VAT computation among its neighbours, and lets the user
 * change that posting's two tax accounts. The constructor builds the message box, a read-only
 * single-row-selection grid and the two account fields, then loads the rows around the question's
 * subject and makes the subject the current row. Each change of the current row copies its two
 * account cells into the fields. On "&weiter", storeAndContinue writes a changed pair for the
 * current row's posting and mirrors it into the grid; if the input or the storing fails, the
 * dialog stays open.
 */
#include "tkorrektur.h"

#include "common/numbers.h"
#include "vat/vatcorrection.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Neighbours shown on each side of the faulty posting: enough to see where
// it stands, few enough for a year of a million postings.
constexpr int kNeighbours = 100;

// The order must match the header labels set in the constructor; Columns is the column count and
// bounds the per-row loop in loadRows.
enum Column { Datum, Nummer, Text, Soll, Haben, Brutto, Netto, Steuer, UstSoll, UstHaben, Columns };

// Account 0 stands for "no account" and shows as an empty cell, so an empty field and an empty
// cell compare equal in storeAndContinue.
QString accountText(qint64 account)
{
    return account == 0 ? QString() : QString::number(account);
}

// Empty is 0; anything else must be an account number.
std::optional<qint64> accountOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // A negative number or any non-digit text is refused; for example, " 1776 " gives 1776, while
    // "-5" and "17a" give nullopt.
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

TKorrektur::TKorrektur(const QString& yearDirectory, const CollectiveAccounts& collectives,
                       const std::optional<DateRange>& range, const Question& question, QWidget* parent)
    : QDialog(parent), yearDirectory_(yearDirectory), collectives_(collectives), range_(range)
{
    setObjectName(QStringLiteral("TKorrektur"));
    setWindowTitle(QStringLiteral("Korrektur"));
    message_ = new QPlainTextEdit(question.text);
    message_->setObjectName(QStringLiteral("ME_Meldung"));
    message_->setReadOnly(true);
    message_->setMaximumHeight(90);

    grid_ = new QTableWidget(0, Columns);
    grid_->setObjectName(QStringLiteral("Tbl_Buchung"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Belegnr."), QStringLiteral("Buchungstext"),
                                      QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("Brutto"),
                                      QStringLiteral("Netto"), QStringLiteral("MwSt-Betrag"), QStringLiteral("UST-SOLL"),
                                      QStringLiteral("UST-HABEN")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(Text, QHeaderView::Stretch);

    ustSoll_ = new QLineEdit;
    ustSoll_->setObjectName(QStringLiteral("ED_UstSoll"));
    ustHaben_ = new QLineEdit;
    ustHaben_->setObjectName(QStringLiteral("ED_UstHaben"));
    auto* fields = new QGridLayout;
    auto* sollLabel = new QLabel(QStringLiteral("UST-&SOLL:"));
    sollLabel->setBuddy(ustSoll_);
    auto* habenLabel = new QLabel(QStringLiteral("UST-&HABEN:"));
    habenLabel->setBuddy(ustHaben_);
    fields->addWidget(sollLabel, 0, 0);
    fields->addWidget(ustSoll_, 0, 1);
    fields->addWidget(habenLabel, 0, 2);
    fields->addWidget(ustHaben_, 0, 3);
    fields->setColumnStretch(4, 1);

    auto* buttons = new QDialogButtonBox;
    auto* next = buttons->addButton(QStringLiteral("&weiter"), QDialogButtonBox::AcceptRole);
    next->setObjectName(QStringLiteral("BB_Weiter"));
    next->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BB_Abbruch"));
    connect(next, &QPushButton::clicked, this, [this] {
        if (storeAndContinue())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(grid_, 1);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    resize(980, 520);

    // This is connected before loadRows, so the setCurrentCell there already fills both fields
    // from the subject's row.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { currentRowChanged(); });
    loadRows(question.subject);
    ustSoll_->setFocus();
}

void TKorrektur::loadRows(qint64 row)
{
    QString error;
    // This asks for kNeighbours rows on each side of the subject, within range_. On failure the
    // reason is appended to the message and the grid stays empty, with no current row.
    const auto rows = vatCorrectionRowsOfYear(yearDirectory_, range_, row, kNeighbours, &error);
    if (!rows) {
        message_->appendPlainText(error);
        return;
    }
    grid_->setRowCount(int(rows->size()));
    int current = -1;
    for (int r = 0; r < rows->size(); ++r) {
        const VatCorrectionRow& v = rows->at(r);
        const QStringList texts = {v.datum.toString(QStringLiteral("dd.MM.yyyy")),
                                   v.buchungsnummer,
                                   v.buchungstext,
                                   QString::number(v.soll),
                                   QString::number(v.haben),
                                   amountText(2, v.brutto.toDouble()),
                                   amountText(2, v.netto.toDouble()),
                                   amountText(2, v.ustBetrag.toDouble()),
                                   accountText(v.ustSollKonto),
                                   accountText(v.ustHabenKonto)};
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c >= Brutto && c <= Steuer)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Every cell carries the posting's row number; storeAndContinue reads it from column 0
            // to address the posting to correct.
            item->setData(Qt::UserRole, v.row);
            grid_->setItem(r, c, item);
        }
        // If the subject is not among the loaded rows, no row becomes current, and "&weiter" then
        // stores nothing.
        if (v.row == row)
            current = r;
    }
    grid_->resizeColumnsToContents();
    // The text column again takes the width that the sized columns leave.
    grid_->horizontalHeader()->setSectionResizeMode(Text, QHeaderView::Stretch);
    if (current >= 0) {
        // The current cell is placed in the UST-SOLL column, and the row is centred so that
        // neighbours on both sides are visible.
        grid_->setCurrentCell(current, UstSoll);
        grid_->scrollToItem(grid_->item(current, 0), QAbstractItemView::PositionAtCenter);
    }
}

void TKorrektur::currentRowChanged()
{
    const int r = grid_->currentRow();
    // When no row is current, both fields are cleared.
    ustSoll_->setText(r >= 0 ? grid_->item(r, UstSoll)->text() : QString());
    ustHaben_->setText(r >= 0 ? grid_->item(r, UstHaben)->text() : QString());
}

bool TKorrektur::storeAndContinue()
{
    const int r = grid_->currentRow();
    if (r < 0)
        return true;
    // A pair that is unchanged after trimming is not written; for example, a cell "" and a field "
    // " count as equal, so "&weiter" only continues.
    if (ustSoll_->text().trimmed() == grid_->item(r, UstSoll)->text() &&
        ustHaben_->text().trimmed() == grid_->item(r, UstHaben)->text())
        return true;
    const auto soll = accountOf(ustSoll_->text());
    const auto haben = accountOf(ustHaben_->text());
    // If either field is not an account number, the dialog stays open so that it can be corrected.
    if (!soll || !haben) {
        message_->appendPlainText(QStringLiteral("Bitte eine Kontonummer eintragen."));
        return false;
    }
    QString error;
    // The posting is addressed by the row number kept in column 0; collectives_ is passed along,
    // and a refusal leaves the grid as it was.
    if (!correctPostingTaxAccountOfYear(yearDirectory_, grid_->item(r, 0)->data(Qt::UserRole).toLongLong(), *soll, *haben, collectives_, &error)) {
        message_->appendPlainText(error);
        return false;
    }
    // The cells take the stored values, so a second "&weiter" without edits sees no change and
    // writes nothing.
    grid_->item(r, UstSoll)->setText(accountText(*soll));
    grid_->item(r, UstHaben)->setText(accountText(*haben));
    return true;
}

int TKorrektur::ask()
{
    // Only acceptance answers 0 ("&weiter"); cancelling or closing the window answers 1.
    return exec() == QDialog::Accepted ? 0 : 1;
}

int CorrectionQuestions::ask(const Question& q)
{
    // A question that vatCorrectionRowOf does not recognise goes unchanged to the program's
    // questions.
    if (!vatCorrectionRowOf(q))
        return ui_.ask(q);
    // The dialog lives only for this call; its ask runs modally and returns the answer directly.
    TKorrektur window(yearDirectory_, collectives_, range_, q, parent_);
    return window.ask();
}

} // namespace kx::gui
