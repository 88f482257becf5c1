/*
 * Company chooser. It shows a table of the companies in the program directory, navigator buttons,
 * create, edit and delete buttons that run the wizard or the core delete, and OK and Abbruch. Each
 * non-spontaneous show writes the open company's configuration and reloads the table with the open
 * company selected. confirm asks the session to open the selected company and closes depending on
 * the status. cancel without an open year forces the new-company wizard and then confirm.
 */
#include "tmandant_be.h"

#include "tmandant_ass.h"

#include "common/userquestions.h"
#include "books/companies.h"
#include "books/companydisplayname.h"
#include "books/startconfig.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

const QString kNoCompanyYet = QStringLiteral("Sie haben noch keinen Mandanten angelegt!\r\nWählen Sie einen "
                                             "vorhandenen Mandanten aus oder\r\nlegen Sie eine neue Firma an!");

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With autoDefault off, Enter triggers only the default OK button, not whichever button has
    // focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TMandant_be::TMandant_be(const CompanyWindowsContext& context, QWidget* parent)
    : QDialog(parent), ctx_(context), model_(new QStandardItemModel(0, 3, this)), grid_(new QTableView(this))
{
    setObjectName(QStringLiteral("TMandant_be"));
    setWindowTitle(QStringLiteral("Mandantenbearbeitung"));
    setModal(true);

    model_->setHorizontalHeaderLabels(
        {QStringLiteral("Mandantennr."), QStringLiteral("Firma"), QStringLiteral("Verzeichnis")});
    grid_->setObjectName(QStringLiteral("DBGrid_Mandant"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setColumnWidth(0, 110);
    grid_->setColumnWidth(2, 110);
    // A double click confirms, just like OK.
    connect(grid_, &QTableView::doubleClicked, this, &TMandant_be::confirm);

    auto* v = new QVBoxLayout(this);
    buildNavigator(v);
    v->addWidget(grid_, 1);

    auto* actions = new QHBoxLayout;
    auto* create = button(QStringLiteral("BB_Neu"), QStringLiteral("&Neuen Mandant anlegen"), this);
    auto* edit = button(QStringLiteral("BB_Bearbeiten"), QStringLiteral("&Mandant bearbeiten"), this);
    auto* remove = button(QStringLiteral("BB_Loeschen"), QStringLiteral("Mandant &löschen"), this);
    actions->addWidget(create);
    actions->addWidget(edit);
    actions->addWidget(remove);
    actions->addStretch(1);
    v->addLayout(actions);

    auto* closing = new QHBoxLayout;
    auto* ok = button(QStringLiteral("BB_OK"), QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* abort = button(QStringLiteral("BB_Abbruch"), QStringLiteral("Abbruch"), this);
    closing->addStretch(1);
    closing->addWidget(ok);
    closing->addWidget(abort);
    v->addLayout(closing);

    connect(create, &QPushButton::clicked, this, &TMandant_be::newCompany);
    connect(edit, &QPushButton::clicked, this, &TMandant_be::editCompany);
    connect(remove, &QPushButton::clicked, this, &TMandant_be::deleteCompany);
    connect(ok, &QPushButton::clicked, this, &TMandant_be::confirm);
    connect(abort, &QPushButton::clicked, this, &TMandant_be::cancel);
    resize(560, 380);
}

void TMandant_be::buildNavigator(QLayout* into)
{
    auto* nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("DBNavigator"));
    auto* h = new QHBoxLayout(nav);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    struct Step {
        const char* name;
        Qt::ArrowType arrow;
        const char* hint;
        // Each target gives the wanted row and moveTo clamps it, so "Vorheriger" on row 0 stays on
        // row 0.
        std::function<int()> target;
    };
    const QList<Step> steps = {
        {"nbFirst", Qt::UpArrow, "Erster Datensatz", [] { return 0; }},
        {"nbPrior", Qt::LeftArrow, "Vorheriger Datensatz", [this] { return grid_->currentIndex().row() - 1; }},
        {"nbNext", Qt::RightArrow, "Nächster Datensatz", [this] { return grid_->currentIndex().row() + 1; }},
        {"nbLast", Qt::DownArrow, "Letzter Datensatz", [this] { return model_->rowCount() - 1; }},
    };
    for (const Step& s : steps) {
        auto* b = new QToolButton(nav);
        b->setObjectName(QLatin1String(s.name));
        b->setArrowType(s.arrow);
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setAutoRaise(true);
        // The function is copied into the lambda because steps is local and ends with this method.
        const auto target = s.target;
        connect(b, &QToolButton::clicked, this, [this, target] { moveTo(target()); });
        h->addWidget(b);
    }
    h->addStretch(1);
    into->addWidget(nav);
}

void TMandant_be::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events, sent by the window system, skip the write and the reload.
    if (e->spontaneous())
        return;
    const CompanyState& state = ctx_.session.state();
    // The open company's values reach its file before others are edited.
    if (state.hasOpenYear() && !state.Mandantverzeichnis.isEmpty())
        writeCompanyConfig(state.Mandantverzeichnis, state);
    reload(state.AktMandant);
}

void TMandant_be::reload(int select)
{
    model_->removeRows(0, model_->rowCount());
    int selectRow = 0;
    QString error;
    const QList<QSqlRecord> companies = listCompanies(ctx_.session.state().Programmverzeichnis, &error);
    if (!error.isEmpty())
        ctx_.ui.error(error);
    for (const QSqlRecord& r : companies) {
        const int key = r.value(QStringLiteral("Mandant")).toInt();
        auto* number = new QStandardItem(r.value(QStringLiteral("MandantenNr")).toString());
        // The company key is kept in the UserRole of column 0 while the visible text is
        // MandantenNr; selectedCompany reads the key.
        number->setData(key, Qt::UserRole);
        if (key == select)
            selectRow = model_->rowCount();
        model_->appendRow({number, new QStandardItem(companyDisplayName(r)),
                           new QStandardItem(r.value(QStringLiteral("Verzeichnis")).toString())});
    }
    moveTo(selectRow);
}

void TMandant_be::moveTo(int row)
{
    if (model_->rowCount() == 0)
        return;
    // With 5 rows, a request for row 7 selects row 4.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    grid_->selectRow(row);
    grid_->setCurrentIndex(model_->index(row, 0));
}

int TMandant_be::selectedCompany() const
{
    const QModelIndex current = grid_->currentIndex();
    // 0 means no company; the edit and delete actions then do nothing.
    if (!current.isValid())
        return 0;
    return model_->index(current.row(), 0).data(Qt::UserRole).toInt();
}

void TMandant_be::confirm()
{
    const int mandant = selectedCompany();
    opened_ = ctx_.session.chooseCompany(mandant);
    // A failed sign-on also closes the chooser, with the status left in opened_ for the caller.
    if (opened_.ok() || opened_.status == OpenedYear::Status::SignOnFailed) {
        accept();
        return;
    }
    // A refusal was shown by the session itself; the chooser stays open.
    if (opened_.status == OpenedYear::Status::Refused)
        return;
    // Any other status is shown here and leaves the chooser open, except StructureFailed.
    ctx_.ui.error(opened_.problem);
    if (opened_.status == OpenedYear::Status::StructureFailed)
        accept(); // the company is open, only its tables lag behind
}

void TMandant_be::cancel()
{
    // With a year open, Abbruch simply closes the chooser.
    if (ctx_.session.state().hasOpenYear()) {
        reject();
        return;
    }
    ctx_.ui.warning(kNoCompanyYet);
    // Without an open year, the wizard runs and confirm then tries the selection that reload left,
    // which is the new company or, if none was made, the previous row.
    runWizardForNewCompany();
    confirm();
}

int TMandant_be::runWizardForNewCompany()
{
    TMandant_Ass wizard(ctx_, WizardMode::NewCompany, 0, this);
    wizard.exec();
    const int created = wizard.saved().mandant;
    // A cancelled wizard returns 0, so the current selection is kept.
    reload(created != 0 ? created : selectedCompany());
    return created;
}

void TMandant_be::newCompany()
{
    runWizardForNewCompany();
}

void TMandant_be::editCompany()
{
    const int mandant = selectedCompany();
    if (mandant == 0)
        return;
    TMandant_Ass wizard(ctx_, WizardMode::EditChosen, mandant, this);
    wizard.exec();
    reload(mandant);
}

void TMandant_be::deleteCompany()
{
    const int mandant = selectedCompany();
    if (mandant == 0)
        return;
    // The row is read before reload(0), which selects row 0; moveTo then returns to the same
    // position, clamped, so deleting row 3 of 4 selects the new last row 2.
    const int row = grid_->currentIndex().row();
    // The kx:: qualifier calls the free function; without it the member of the same name would be
    // found.
    if (kx::deleteCompany(ctx_.session.state().Programmverzeichnis, mandant, ctx_.ui)) {
        reload(0);
        moveTo(row);
    }
}

} // namespace kx::gui
