/*
 * Shows a modal pick list of template lines: a `PostingRowsTable` on the templates table with no
 * Art restriction, ordered by `templateListOrders`, narrowed by search text and, in cash-book
 * mode, by one account. Edits restart a 300 ms single-shot timer that runs `refresh`. `accept`
 * records the chosen line's `BuchNr`, while `done` resets it to -1 for any other result and saves
 * the order index under `WINPOS\MACRO` / `SORT`, which the constructor reads back.
 * `applyTemplateWindow` runs the dialog and then applies the picked template: a single line comes
 * back as a request, and a group is stored through `PostingEngine` and opened in the split window.
 */
#include "tmacro_li.h"

#include "postingrowstable.h"

#include "tsplittform.h"

#include "books/companystate.h"
#include "common/errorlist.h"
#include "common/userquestions.h"
#include "common/numbers.h"
#include "posting/postingamounts.h"
#include "posting/postingsettings.h"
#include "posting/templates.h"
#include "store/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// TMacros in tmacros.cpp uses the same section text for its placement, so both windows keep their
// settings in one section.
const QString kSection = QStringLiteral("WINPOS\\MACRO");

} // namespace

// A function-local static, built on the first call and returned by reference. The order boxes of
// TMacro_li and TMacros both map their index into it.
const QList<PostingListOrder>& templateListOrders()
{
    static const QList<PostingListOrder> orders = {PostingListOrder::DocumentNumber, PostingListOrder::Debit,    PostingListOrder::Credit,
                                            PostingListOrder::Text,        PostingListOrder::Cost1, PostingListOrder::Cost2};
    return orders;
}

TMacro_li::TMacro_li(const PostingWindowsContext& context, qint64 account, QWidget* parent)
    : ConnectedWindow<QDialog>(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly, parent),
      context_(context),
      account_(account)
{
    setObjectName(QStringLiteral("TMacro_li"));
    setWindowTitle(QStringLiteral("Macrobuchungen (Buchungsschablonen)"));
    filter_.table = PostingListTable::Templates;
    // Resetting `art` leaves the template list unrestricted by Art.
    filter_.art.reset();

    auto* caption = new QLabel(QStringLiteral("Sortierung / Suche"), this);
    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("CB_Sort"));
    for (PostingListOrder o : templateListOrders())
        order_->addItem(postingListOrderName(o));
    // The stored index is read as text, and non-numeric text gives 0. The value is clamped to the
    // six orders, so a stored "9" becomes 5.
    order_->setCurrentIndex(std::clamp(context_.settings.readString(kSection, QStringLiteral("SORT"), QStringLiteral("0")).toInt(),
                                       0, int(templateListOrders().size()) - 1));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("ED_Suchen"));
    caption->setBuddy(search_);
    onlyAccount_ = new QCheckBox(QStringLiteral("nur Konto ") + QString::number(account_), this);
    onlyAccount_->setObjectName(QStringLiteral("CB_NurKonto"));
    onlyAccount_->setToolTip(QStringLiteral("nur Macros mit diesem Konto"));
    // With account 0 the box is hidden and unchecked, so `refresh` always passes `cashAccount` 0.
    onlyAccount_->setChecked(account_ > 0);
    onlyAccount_->setVisible(account_ > 0);

    list_ = new PostingRowsTable(templateColumns(), this);
    list_->setObjectName(QStringLiteral("DBGrid1"));
    // A double click takes the current row through the overridden `accept`, as the `&Übernehmen`
    // button does.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    auto* take = new QPushButton(QStringLiteral("&Übernehmen"), this);
    take->setObjectName(QStringLiteral("BT_Uebernehmen"));
    take->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    cancel->setObjectName(QStringLiteral("BT_Abbruch"));
    cancel->setAutoDefault(false);
    connect(take, &QPushButton::clicked, this, &TMacro_li::accept);
    connect(cancel, &QPushButton::clicked, this, &TMacro_li::reject);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(300);
    connect(timer_, &QTimer::timeout, this, &TMacro_li::refresh);
    connect(order_, &QComboBox::currentIndexChanged, timer_, qOverload<>(&QTimer::start));
    connect(search_, &QLineEdit::textChanged, timer_, qOverload<>(&QTimer::start));
    connect(onlyAccount_, &QCheckBox::toggled, timer_, qOverload<>(&QTimer::start));

    auto* bar = new QHBoxLayout;
    bar->addWidget(caption);
    bar->addWidget(order_);
    bar->addWidget(search_, 1);
    bar->addWidget(onlyAccount_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(take);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(list_, 1);
    v->addLayout(buttons);
    setTabOrder(order_, search_);
    setTabOrder(search_, onlyAccount_);
    setTabOrder(onlyAccount_, list_);
    setTabOrder(list_, take);
    setTabOrder(take, cancel);
    resize(900, 500);
    // Focus goes to the search field so typing filters at once.
    search_->setFocus();
    refresh();
}

void TMacro_li::refresh()
{
    timer_->stop();
    filter_.order = templateListOrders().value(order_->currentIndex(), PostingListOrder::DocumentNumber);
    filter_.search = search_->text();
    // An unchecked box passes 0 as `cashAccount`.
    filter_.cashAccount = onlyAccount_->isChecked() ? account_ : 0;
    QString error;
    if (!list_->showList(database(), filter_, &error)) {
        context_.ui.error(error);
        return;
    }
    rows_ = list_->rows();
    // The first row is made current after every reload, so Enter right away takes the first line.
    // Unlike TFM_Stapelwandel, the previous choice is not kept.
    if (!rows_.isEmpty())
        list_->setCurrentCell(0, 0);
}

void TMacro_li::accept()
{
    // A pending reload runs first so the taken line is the one shown under the current search.
    if (timer_->isActive())
        refresh();
    const int row = list_->currentRow();
    // Without a current row the dialog stays open.
    if (row < 0 || row >= rows_.size())
        return;
    chosen_ = rows_[row].buchNr;
    QDialog::accept();
}

void TMacro_li::done(int result)
{
    // Any result other than `Accepted` leaves `chosen()` at -1.
    if (result != QDialog::Accepted)
        chosen_ = -1;
    // The order is saved on every close, whether accepted or cancelled.
    context_.settings.writeString(kSection, QStringLiteral("SORT"), QString::number(order_->currentIndex()));
    QDialog::done(result);
}

std::optional<StoreRequest> applyTemplateWindow(const PostingWindowsContext& context, QWidget* parent, int area,
                                                qint64 account)
{
    qint64 picked = -1;
    {
        // The dialog lives in this block, so it is destroyed before the year database is opened
        // below.
        TMacro_li list(context, account, parent);
        list.exec();
        picked = list.chosen();
    }
    if (picked < 0)
        return std::nullopt;
    Database year(context.state.Jahrverzeichnis, Database::Mode::ExistingOnly);
    QString error;
    // The template is applied as gross entry into `area`; a failure shows the error and returns
    // nothing.
    const auto app = applyTemplate(year, picked, EntryMode::Gross, area, &error);
    if (!app) {
        context.ui.error(error);
        return std::nullopt;
    }
    // Split number 0 means a single line: its first request is returned unstored. `value(0)` gives
    // a default request if the list is empty.
    if (app->group == 0)
        return app->postings.value(0);
    const auto settings = readPostingSettings(context.state, &error);
    if (!settings) {
        context.ui.error(error);
        return std::nullopt;
    }
    // The lines with their questions, then one store of all of them; the
    // split window then shows the group.
    ErrorList hints;
    PostingHooks hooks;
    GroupStoreResult result;
    {
        // The engine lives only for this one group store, with hooks left at their defaults.
        PostingEngine engine(year, *settings, context.ui, hooks, context.clock, hints);
        result = engine.storeGroup(app->postings);
    }
    // All collected hints appear in one warning, one per line.
    if (!hints.isEmpty())
        context.ui.inform(Question::Kind::Warning, QStringLiteral("Hinweisfenster"), hints.lines().join(QLatin1Char('\n')));
    if (result.status == StoreStatus::Failed)
        context.ui.error(result.error);
    // Only a stored, non-empty group opens the split window, positioned on its last posting in the
    // same area.
    if (result.status == StoreStatus::Stored && !result.postings.isEmpty()) {
        StoreRequest last;
        last.posting = result.postings.last();
        last.area = area;
        openSplitWindow(context, parent, last);
    }
    // A group never returns a request, whether it was stored, failed or stopped by a question.
    return std::nullopt;
}

} // namespace kx::gui
