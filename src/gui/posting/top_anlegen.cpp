/*
 * A modal dialog that shows the terms of one open item and lets the user edit them: description,
 * amount, two discount rates with their dates, the net due date and a remark. Both constructors
 * copy the item into item_, build the widgets and fill them through show(). The second constructor
 * can also show a notice and, for a read-only start, disable the editing. save() reads the fields
 * back into item_ through takeFields(). In create mode it only prepares the item and accepts,
 * handing it back through item(); in edit mode it writes the item to the year database itself and
 * announces the change. confirmOpenItemWindow and editOpenItemOfPosting are the two ways the
 * dialog is opened.
 */
#include "top_anlegen.h"

#include "bookschanges.h"

#include "books/companystate.h"
#include "common/clock.h"
#include "common/numbers.h"
#include "common/userquestions.h"
#include "posting/postingaccount.h"
#include "posting/postingtable.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Discount rates are formatted like amounts, through amountText with 2 as its first argument, so
// they read back with readNumber in takeFields.
QString percentText(double v)
{
    return amountText(2, v);
}

// The date fields use the same day.month.year format as the date label and open a calendar popup;
// name becomes the object name.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace

// In create mode edit_ and readOnly_ keep their false defaults, so save() only prepares item_ and
// accepts without writing anything.
TOp_Anlegen::TOp_Anlegen(const PostingWindowsContext& ctx, const OpenItem& draft, QWidget* parent)
    : ConnectedWindow<QDialog>(ctx.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(ctx),
      item_(draft)
{
    build();
    show(item_);
}

// edit_ is true only for the Edit state. Any other start that is not read only saves the way
// create mode does.
TOp_Anlegen::TOp_Anlegen(const PostingWindowsContext& ctx, const OpenItemWindowStart& start, QWidget* parent)
    : ConnectedWindow<QDialog>(ctx.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent), ctx_(ctx),
      item_(start.item), edit_(start.state == OpenItemWindowStart::State::Edit), readOnly_(start.readOnly)
{
    build();
    show(item_);
    if (!start.notice.isEmpty()) {
        notice_->setText(start.notice);
        notice_->setVisible(true);
    }
    // Every editable field and Speichern are disabled, and Abbruch becomes the default button so
    // Enter closes the dialog. save() also checks readOnly_ on its own.
    if (readOnly_) {
        for (QWidget* w : QList<QWidget*>{bezeichnung_, betrag_, skonto1_, termin1_, skonto2_, termin2_, termin3_,
                                          bemerkung_, speichern_})
            w->setEnabled(false);
        abbruch_->setDefault(true);
    }
}

void TOp_Anlegen::build()
{
    setObjectName(QStringLiteral("TOp_Anlegen"));
    setWindowTitle(kOpenItemCreationCaption);
    setModal(true);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("LB_Hinweis"));
    notice_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    notice_->setVisible(false);

    auto* info = new QGroupBox(this);
    auto* infoGrid = new QFormLayout(info);
    konto_ = new QLabel(info);
    konto_->setObjectName(QStringLiteral("LB_Konto"));
    beleg_ = new QLabel(info);
    beleg_->setObjectName(QStringLiteral("LB_Belegnummer"));
    datum_ = new QLabel(info);
    datum_->setObjectName(QStringLiteral("LB_OPDatum"));
    infoGrid->addRow(QStringLiteral("Konto"), konto_);
    infoGrid->addRow(QStringLiteral("Belegnummer"), beleg_);
    infoGrid->addRow(QStringLiteral("Datum"), datum_);

    auto* fields = new QGroupBox(this);
    auto* grid = new QGridLayout(fields);
    bezeichnung_ = new QLineEdit(fields);
    bezeichnung_->setObjectName(QStringLiteral("E_Bezeichnung"));
    bezeichnung_->setMaxLength(80);
    betrag_ = new QLineEdit(fields);
    betrag_->setObjectName(QStringLiteral("E_Betrag"));
    // An amount: digits, its separators and a sign; a letter never gets in.
    betrag_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9.,]*")), betrag_));
    betrag_->setAlignment(Qt::AlignRight);
    skonto1_ = new QLineEdit(fields);
    skonto1_->setObjectName(QStringLiteral("E_Skonto1"));
    skonto1_->setAlignment(Qt::AlignRight);
    termin1_ = dateEdit(fields, "DT_Termin1");
    skonto2_ = new QLineEdit(fields);
    skonto2_->setObjectName(QStringLiteral("E_Skonto2"));
    skonto2_->setAlignment(Qt::AlignRight);
    termin2_ = dateEdit(fields, "DT_Termin2");
    termin3_ = dateEdit(fields, "DT_Termin3");
    bemerkung_ = new QPlainTextEdit(fields);
    bemerkung_->setObjectName(QStringLiteral("M_Bemerkung"));
    bemerkung_->setTabChangesFocus(true);
    bemerkung_->setFixedHeight(70);

    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung"), fields), 0, 0);
    grid->addWidget(bezeichnung_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Betrag"), fields), 1, 0);
    grid->addWidget(betrag_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Skonto in %"), fields), 2, 0);
    grid->addWidget(skonto1_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis zum"), fields), 2, 2);
    grid->addWidget(termin1_, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Skonto in %"), fields), 3, 0);
    grid->addWidget(skonto2_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis zum"), fields), 3, 2);
    grid->addWidget(termin2_, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Netto bis zum"), fields), 4, 2);
    grid->addWidget(termin3_, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung:"), fields), 5, 0, Qt::AlignTop);
    grid->addWidget(bemerkung_, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    speichern_ = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern_->setObjectName(QStringLiteral("BB_Speichern"));
    // Speichern is the default button, so Enter in a field that is not filtered (the remark
    // excepted) would save. The event filter below turns Enter into moving to the next field
    // instead.
    speichern_->setDefault(true);
    abbruch_ = new QPushButton(QStringLiteral("&Abbruch"), this);
    abbruch_->setObjectName(QStringLiteral("BB_Abbruch"));
    abbruch_->setAutoDefault(false);
    connect(speichern_, &QPushButton::clicked, this, &TOp_Anlegen::save);
    connect(abbruch_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(speichern_);
    buttons->addWidget(abbruch_);
    auto* v = new QVBoxLayout(this);
    v->addWidget(notice_);
    v->addWidget(info);
    v->addWidget(fields);
    v->addLayout(buttons);

    // Tab order as the fields are filled in; Enter walks the same way and
    // from "Netto bis zum" to "Speichern" (the remark takes its own lines).
    QWidget::setTabOrder(bezeichnung_, betrag_);
    QWidget::setTabOrder(betrag_, skonto1_);
    QWidget::setTabOrder(skonto1_, termin1_);
    QWidget::setTabOrder(termin1_, skonto2_);
    QWidget::setTabOrder(skonto2_, termin2_);
    QWidget::setTabOrder(termin2_, termin3_);
    QWidget::setTabOrder(termin3_, bemerkung_);
    QWidget::setTabOrder(bemerkung_, speichern_);
    QWidget::setTabOrder(speichern_, abbruch_);
    // The remark field is left out, so Enter there inserts a line break. Abbruch is left out, so
    // its keys keep their usual handling.
    for (QWidget* w : QList<QWidget*>{bezeichnung_, betrag_, skonto1_, termin1_, skonto2_, termin2_, termin3_,
                                      speichern_})
        w->installEventFilter(this);
    setFixedWidth(520);
    bezeichnung_->setFocus();
}

void TOp_Anlegen::show(const OpenItem& item)
{
    // The account name comes from the posting accounts of this year. If no account is found, the
    // label shows the number alone. With a name it shows the number, two spaces, then the name.
    const std::optional<PostingAccount> account = readPostingAccount(database(), item.kontonummer);
    konto_->setText(QString::number(item.kontonummer) + (account ? QStringLiteral("  ") + account->name : QString()));
    beleg_->setText(item.belegnummer);
    datum_->setText(item.opDatum.toString(QStringLiteral("dd.MM.yyyy")));
    bezeichnung_->setText(item.bezeichnung);
    // The amount is shown through a double with amountText and read back with Amount::fromText.
    betrag_->setText(amountText(2, item.betrag.toDouble()));
    skonto1_->setText(percentText(item.skonto));
    skonto2_->setText(percentText(item.skonto2));
    termin1_->setDate(item.termin1);
    termin2_->setDate(item.termin2);
    termin3_->setDate(item.termin3);
    bemerkung_->setPlainText(item.bemerkung);
}

// Only the editable fields are copied back. Konto, Belegnummer and Datum stay as they were in
// item_, because their labels are never read.
void TOp_Anlegen::takeFields()
{
    item_.bezeichnung = bezeichnung_->text();
    item_.betrag = Amount::fromText(betrag_->text());
    item_.skonto = readNumber(skonto1_->text());
    item_.skonto2 = readNumber(skonto2_->text());
    item_.termin1 = termin1_->date();
    item_.termin2 = termin2_->date();
    item_.termin3 = termin3_->date();
    item_.bemerkung = bemerkung_->toPlainText();
}

void TOp_Anlegen::save()
{
    // Guards the save even though the button is disabled, so a read-only item is never changed or
    // written.
    if (readOnly_)
        return;
    takeFields();
    if (!edit_) {
        // In create mode nothing is stored here. prepareForStore adjusts item_, and the caller
        // reads the result through item() after exec().
        prepareForStore(item_);
        accept();
        return;
    }
    QString error;
    // In edit mode the item is written with the current clock time. On failure the dialog stays
    // open with the fields as entered. The message falls back to the database's last error when
    // the call gives none.
    if (!storeEditedOpenItem(database(), item_, ctx_.clock.now(), &error)) {
        ctx_.ui.warning(error.isEmpty() ? database().lastError() : error);
        return;
    }
    // Windows that follow open-item changes, such as the open item list, reload after this
    // announcement.
    booksChanges().announce(BooksChanges::OpenItems, this);
    accept();
}

// Only key presses are handled. All other events go to the base class filter.
bool TOp_Anlegen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return ConnectedWindow<QDialog>::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // On Speichern, Escape returns to the first field with its text selected instead of closing
    // the dialog. Other keys are not consumed, so Enter or Space still press the button.
    if (watched == speichern_) {
        if (key->key() == Qt::Key_Escape) {
            bezeichnung_->setFocus();
            bezeichnung_->selectAll();
            return true;
        }
        return false;
    }
    // In the filtered fields only Return and Enter are consumed. Every other key reaches the
    // field.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // From Netto bis zum the focus skips the remark and goes straight to Speichern. From the other
    // fields it moves to the next field in tab order.
    if (watched == termin3_)
        speichern_->setFocus();
    else
        focusNextChild();
    return true;
}

std::optional<OpenItem> confirmOpenItemWindow(const PostingWindowsContext& ctx, QWidget* parent, const OpenItem& draft)
{
    // exec() blocks until the dialog closes. Anything but Accepted, such as Abbruch or closing the
    // window, gives nullopt.
    TOp_Anlegen w(ctx, draft, parent);
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return w.item();
}

void editOpenItemOfPosting(const PostingWindowsContext& ctx, QWidget* parent, qint64 buchNr)
{
    // The posting is read through a separate connection to the year database, before any dialog
    // exists.
    Database year(ctx.state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    QString error;
    const std::optional<PostingRecord> posting = postingtable::read(year, buchNr, &error);
    if (!posting) {
        ctx.ui.warning(error.isEmpty() ? kOpenItemMissing : error);
        return;
    }
    // The personal account is soll when soll is at least 10000, otherwise haben. For example, soll
    // 10500 with haben 8400 gives 10500, and soll 1200 with haben 70000 gives 70000.
    const qint64 personal = posting->soll >= 10000 ? posting->soll : posting->haben;
    const std::optional<OpenItemWindowStart> start = startOpenItemWindow(
        year, OpenItemWindowMode::Edit, *posting, std::nullopt, personal, ctx.clock.now(), &error);
    // A failed start is shown as an error. A Missing state shows its notice as a warning instead
    // of opening the dialog.
    if (!start) {
        ctx.ui.error(error);
        return;
    }
    if (start->state == OpenItemWindowStart::State::Missing) {
        ctx.ui.warning(start->notice);
        return;
    }
    // The result of exec() is not needed, because in edit mode save() has already stored the item
    // and announced the change.
    TOp_Anlegen w(ctx, *start, parent);
    w.exec();
}

} // namespace kx::gui
