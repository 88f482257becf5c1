/*
 * Builds the options dialog for the posting window. The controls are made in the initializer list,
 * laid out on a single tab and set from the given options, and options() reads them back. The
 * result starts from the copy taken at construction, so fields of PostingWindowOptions without a
 * control here pass through as they were. OK and cancel only close the dialog; nothing is stored
 * by it.
 */
#include "optionswindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {
// Names a control and, only for a non-empty hint, sets the hint as both tool tip and status tip.
// It returns the same pointer so that it can be used inside an initializer list.
template <typename T>
T* withHint(T* w, const QString& name, const QString& hint)
{
    w->setObjectName(name);
    if (!hint.isEmpty()) {
        w->setToolTip(hint);
        w->setStatusTip(hint);
    }
    return w;
}
} // namespace

// The controls are made without a parent; adding them to the layouts below reparents them into the
// dialog.
TOptionen::TOptionen(const PostingWindowOptions& current, QWidget* parent)
    : QDialog(parent),
      current_(current),
      proposeLast_(withHint(new QRadioButton(QStringLiteral("letzte Buchung wieder vorschlagen")), QStringLiteral("RB_Vorschlagen"),
                            QStringLiteral("wenn Sie eine neue Buchung eingeben, so wird immer die zuletzt eingegebene wieder vorgeschlagen"))),
      alwaysEmpty_(withHint(new QRadioButton(QStringLiteral("Buchungsmaske immer leeren")), QStringLiteral("RB_Leeren"),
                            QStringLiteral("die Buchungsmaske ist bei jeder neuen Buchung leer"))),
      maximised_(withHint(new QCheckBox(QStringLiteral("immer im maximaler Größe darstellen")), QStringLiteral("CB_Maximiert"),
                          QStringLiteral("öffnet das Buchungsfenster immer maimiert"))),
      tableBelow_(withHint(new QCheckBox(QStringLiteral("Buchungstabelle unten statt oben darstellen")),
                           QStringLiteral("CB_TabelleUnten"),
                           QStringLiteral("vertauscht im Buchungsfenster die Buchungstabelle und das Eingabefeld"))),
      bothCurrencies_(withHint(new QCheckBox(QStringLiteral("&Landeswährung und Euro darstellen")),
                               QStringLiteral("CB_Waehrungen"), QString())),
      startInDate_(withHint(new QCheckBox(QStringLiteral("Buchungseingabe im Belegdatum beginnen")), QStringLiteral("CB_Belegdatum"),
                            QStringLiteral("die Eingabemarke ist statt in der Belegnummer im Datumsfeld aktiv"))),
      textFromAccounts_(withHint(new QCheckBox(QStringLiteral("bei leerem Buchungstext Kontenbeschriftung nutzen")),
                                 QStringLiteral("CB_Kontentext"),
                                 QStringLiteral("wenn Sie keinen Buchungstext eingeben, so wird automatisch\nz.B. Kasse an KFZ-Kosten generiert")))
{
    setObjectName(QStringLiteral("TOptionen"));
    setWindowTitle(QStringLiteral("Optionen"));

    auto* entry = new QGroupBox(QStringLiteral("Buchungseingabe"));
    entry->setObjectName(QStringLiteral("GB_Buchungseingabe"));
    auto* entryBox = new QVBoxLayout(entry);
    // Both radio buttons have the group box as parent, so they exclude each other.
    entryBox->addWidget(proposeLast_);
    entryBox->addWidget(alwaysEmpty_);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Buchungen"));
    auto* pageBox = new QVBoxLayout(page);
    pageBox->addWidget(entry);
    for (QCheckBox* c : {maximised_, tableBelow_, bothCurrencies_, startInDate_, textFromAccounts_})
        pageBox->addWidget(c);
    pageBox->addStretch(1);
    auto* tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("Buchungen"));

    auto* ok = withHint(new QPushButton(QStringLiteral("&OK")), QStringLiteral("BB_OK"), QStringLiteral("Einstellungen Übernehmen"));
    auto* cancel = withHint(new QPushButton(QStringLiteral("&Abbruch")), QStringLiteral("BB_Abbruch"),
                            QStringLiteral("Einstellungen verwerfen"));
    // Being the default button, OK is also triggered by Enter.
    ok->setDefault(true);
    // Neither button changes anything itself; options() reflects the controls whenever it is
    // called.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(tabs, 1);
    box->addLayout(row);

    // Exactly one radio button is checked: a true maskEmptied checks "immer leeren", a false one
    // checks "wieder vorschlagen".
    proposeLast_->setChecked(!current.maskEmptied);
    alwaysEmpty_->setChecked(current.maskEmptied);
    maximised_->setChecked(current.maximised);
    tableBelow_->setChecked(current.tableBelow);
    bothCurrencies_->setChecked(current.showBothCurrencies);
    startInDate_->setChecked(current.startInDocumentDate);
    textFromAccounts_->setChecked(current.textFromAccountNames);
}

PostingWindowOptions TOptionen::options() const
{
    PostingWindowOptions o = current_;
    // Only alwaysEmpty_ is read. A checked proposeLast_ means maskEmptied is false, because the
    // two exclude each other.
    o.maskEmptied = alwaysEmpty_->isChecked();
    o.maximised = maximised_->isChecked();
    o.tableBelow = tableBelow_->isChecked();
    o.showBothCurrencies = bothCurrencies_->isChecked();
    o.startInDocumentDate = startInDate_->isChecked();
    o.textFromAccountNames = textFromAccounts_->isChecked();
    return o;
}

} // namespace kx::gui
