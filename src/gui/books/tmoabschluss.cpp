/*
 * Shows and edits the twelve month-closing flags of the open booking year. The constructor takes
 * the record through holdMonthClosing and keeps that hold for the dialog's lifetime. It builds one
 * check box per month from the record's flags; without a record every box and the apply button
 * stay disabled. apply copies the boxes back into the held record and writes it with
 * saveMonthClosing into the company directory, closing the dialog only when that succeeds.
 */
#include "tmoabschluss.h"

#include "common/dates.h"
#include "common/userquestions.h"
#include "books/companystate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

TMoabschluss::TMoabschluss(const CompanyState& state, RecordLocks& locks, UserQuestions& ui, QWidget* parent)
    : QDialog(parent), companyDir_(state.Mandantverzeichnis), ui_(ui), hold_(holdMonthClosing(locks, state))
{
    setObjectName(QStringLiteral("TMoabschluss"));
    setWindowTitle(QStringLiteral("Monatsabschluss"));
    // A missing lock only warns; the window is still built from whatever record the hold brought.
    if (!hold_.lock)
        ui_.warning(QStringLiteral("Der Datensatz ist von einem anderen Benutzer gesperrt."));

    auto* layout = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    head->addRow(QStringLiteral("Buchungsjahr:"), label("DB_Buchungsjahr", QString::number(state.AktJahr)));
    head->addRow(QStringLiteral("von:"), label("DB_Jahr_Start", hold_.closing ? shortDateText(hold_.closing->Jahr_Start) : QString()));
    head->addRow(QStringLiteral("bis:"), label("DB_Jahr_Ende", hold_.closing ? shortDateText(hold_.closing->Jahr_Ende) : QString()));
    layout->addLayout(head);

    auto* group = new QGroupBox(QStringLiteral("gesperrte Monate"), this);
    auto* grid = new QGridLayout(group);
    // m is 0-based here, while monthClosingField takes the month 1 to 12, so m = 0 names the
    // January box.
    for (int m = 0; m < 12; ++m) {
        auto* box = new QCheckBox(monthClosingCaptions()[m], group);
        box->setObjectName(QStringLiteral("CB_") + monthClosingField(m + 1));
        // With no record the box is unchecked and, on the next line, disabled.
        box->setChecked(hold_.closing && hold_.closing->closed[size_t(m)]);
        box->setEnabled(hold_.closing.has_value());
        // Two columns: January to June on the left, July to December on the right.
        grid->addWidget(box, m % 6, m / 6);
        boxes_[size_t(m)] = box;
    }
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&Übernehmen"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("SP_Uebernehmen"));
    ok->setEnabled(hold_.closing.has_value());
    auto* cancel = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("SP_Abbruch"));
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TMoabschluss::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Tab walks January to December, down the left column and then the right, before reaching the
    // buttons.
    for (int m = 0; m < 11; ++m)
        setTabOrder(boxes_[size_t(m)], boxes_[size_t(m + 1)]);
    setTabOrder(boxes_[11], ok);
    setTabOrder(ok, cancel);
    boxes_[0]->setFocus();
}

void TMoabschluss::apply()
{
    // Only reachable through the apply button, which is enabled only when the hold has a record,
    // so the dereference has a value behind it.
    for (int m = 0; m < 12; ++m)
        hold_.closing->closed[size_t(m)] = boxes_[size_t(m)]->isChecked();
    // On a failed save the dialog stays open with the edited flags, so the user can try again or
    // cancel.
    if (!saveMonthClosing(companyDir_, *hold_.closing)) {
        ui_.error(QStringLiteral("Der Monatsabschluss konnte nicht gespeichert werden."));
        return;
    }
    accept();
}

} // namespace kx::gui
