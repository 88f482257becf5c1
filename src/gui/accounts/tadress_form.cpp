/*
 * Builds a modal dialog that edits an account's address beside its bank data and stores both
 * together. The constructor lays out the address fields, the tax and payment-terms fields and a
 * BankFields panel, then reads the address for the account and fills the widgets. Each line edit
 * is registered under its field name in edits_, and showAddress and save walk that map to move
 * values by name between the Address fields and the widgets. save builds changed copies of the
 * address and the account and hands them to address_ and the caller's record only after
 * storeAddress succeeds.
 */
#include "tadress_form.h"

#include "bankfields.h"

#include "common/numbers.h"
#include "common/userquestions.h"
#include "common/enterasnext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Lays the given widgets side by side with no margins, so the group sits flush within one form
// row.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        h->addWidget(w);
    return h;
}

} // namespace

TAdress_form::TAdress_form(const QString& yearDir, AccountContact& account, bool storeAccount, UserQuestions& ui,
                           QWidget* parent)
    : ConnectedWindow(yearDir, Database::Mode::CreateIfMissing, parent), account_(account), storeAccount_(storeAccount), ui_(ui)
{
    setObjectName(QStringLiteral("TAdress_form"));
    setWindowTitle(QStringLiteral("Adressverwaltung"));
    setModal(true);

    // Two equally stretched columns: the address group on the left, with the tax data and bank
    // data stacked on the right.
    auto* columns = new QHBoxLayout;
    columns->addWidget(buildAnschrift(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildSteuerdaten());
    auto* bankBox = new QGroupBox(QStringLiteral("Bankdaten"), this);
    bank_ = new BankFields(bankBox);
    (new QVBoxLayout(bankBox))->addWidget(bank_);
    right->addWidget(bankBox);
    // The stretch keeps the right-hand boxes at the top when the address column is taller.
    right->addStretch(1);
    columns->addLayout(right, 1);

    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setObjectName(QStringLiteral("BB_Speichern"));
    speichern->setToolTip(QStringLiteral("speicert die Adresse ab"));
    auto* verwerfen = new QPushButton(QStringLiteral("&Verwerfen"), this);
    verwerfen->setObjectName(QStringLiteral("BB_Verwerfen"));
    verwerfen->setToolTip(QStringLiteral("speichert Adressänderungen nicht ab"));
    // Each button's status-bar text repeats its tooltip.
    for (QPushButton* b : {speichern, verwerfen})
        b->setStatusTip(b->toolTip());
    // Enter in a field moves on; on a focused button it presses it, else "Speichern".
    speichern->setDefault(true);
    connect(speichern, &QPushButton::clicked, this, &TAdress_form::save);
    connect(verwerfen, &QPushButton::clicked, this, &TAdress_form::discard);

    auto* v = new QVBoxLayout(this);
    v->addLayout(columns, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(speichern);
    buttons->addWidget(verwerfen);
    v->addLayout(buttons);

    EnterAsNext::install(this);
    // The width is set to 860, and the height follows the laid-out contents.
    resize(860, sizeHint().height());
    // The address is read before showAddress, which fills every registered edit from it. The bank
    // panel shows the account record as handed in, including any change still pending there.
    address_ = addressOfAccount(database(), account_);
    showAddress();
    bank_->show(account_);
    // Kundennummer is registered in buildAnschrift, so this lookup finds it, and focus starts on
    // the first address field.
    edits_.value(QStringLiteral("Kundennummer"))->setFocus();
}

QLineEdit* TAdress_form::field(const QString& name, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    // The object name doubles as the key into edits_, which showAddress and save use to match
    // widgets to address fields. A repeated name would replace the earlier edit in the map.
    edits_.insert(name, e);
    return e;
}

QGroupBox* TAdress_form::buildAnschrift()
{
    auto* box = new QGroupBox(QStringLiteral("Anschrift"), this);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Kundennummer"), field(QStringLiteral("Kundennummer"), 20));
    form->addRow(QStringLiteral("Firma"), field(QStringLiteral("Firma1"), 60));
    // The empty label makes Firma2 a second line under Firma.
    form->addRow(QString(), field(QStringLiteral("Firma2"), 60));
    form->addRow(QStringLiteral("Name"), field(QStringLiteral("Name"), 60));
    form->addRow(QStringLiteral("Vorname"), field(QStringLiteral("Vorname"), 60));
    form->addRow(QStringLiteral("Straße"), field(QStringLiteral("Strasse"), 60));
    form->addRow(QStringLiteral("Land"), field(QStringLiteral("Land"), 40));
    QLineEdit* plz = field(QStringLiteral("PLZ"), 10);
    // PLZ and ORT share one form row; the postcode edit is capped at 70 pixels, so the town field
    // takes the rest of the width.
    plz->setMaximumWidth(70);
    form->addRow(QStringLiteral("PLZ / Ort"), row({plz, field(QStringLiteral("ORT"), 50)}));
    form->addRow(QStringLiteral("Telefon"), field(QStringLiteral("Telefon"), 25));
    form->addRow(QStringLiteral("Telefax"), field(QStringLiteral("Telefax"), 25));
    form->addRow(QStringLiteral("Handy"), field(QStringLiteral("Handy"), 25));
    form->addRow(QStringLiteral("E-Mail"), field(QStringLiteral("EMail"), 60));
    return box;
}

QGroupBox* TAdress_form::buildSteuerdaten()
{
    auto* box = new QGroupBox(QStringLiteral("Steuerdaten und Zahlungsbedingungen"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("EG-ID"), box), 0, 0);
    grid->addWidget(field(QStringLiteral("EGID"), 30), 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Steuernummer"), box), 1, 0);
    grid->addWidget(field(QStringLiteral("Steuernummer"), 30), 1, 1, 1, 4);
    // Builds one payment-terms line. With a percent field it reads "<percent> % Skonto innerhalb
    // von <days> Tagen". Without one, the "netto innerhalb von" label spans columns 0 and 1,
    // followed by the days field and "Tagen".
    auto terms = [&](int line, const QString& percent, const QString& days) {
        QLineEdit* p = percent.isEmpty() ? nullptr : field(percent, 8);
        if (p) {
            p->setMaximumWidth(60);
            p->setAlignment(Qt::AlignRight);
            grid->addWidget(p, line, 0);
        }
        grid->addWidget(new QLabel(p ? QStringLiteral("% Skonto innerhalb von") : QStringLiteral("netto innerhalb von"), box),
                        line, p ? 1 : 0, 1, p ? 1 : 2);
        QLineEdit* d = field(days, 4);
        d->setMaximumWidth(50);
        d->setAlignment(Qt::AlignRight);
        grid->addWidget(d, line, 2);
        grid->addWidget(new QLabel(QStringLiteral("Tagen"), box), line, 3);
    };
    terms(2, QStringLiteral("Skonto1"), QStringLiteral("Tage1"));
    terms(3, QStringLiteral("Skonto2"), QStringLiteral("Tage2"));
    // The third line has no discount, only the net days.
    terms(4, QString(), QStringLiteral("Tage3"));
    nichtMahnen_ = new QCheckBox(QStringLiteral("nicht Mahnen"), box);
    nichtMahnen_->setObjectName(QStringLiteral("NichtMahnen"));
    grid->addWidget(nichtMahnen_, 5, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), box), 6, 0, 1, 4);
    bemerkung_ = new QPlainTextEdit(box);
    bemerkung_->setObjectName(QStringLiteral("Bemerkung"));
    // Tab leaves the note instead of inserting a tab character.
    bemerkung_->setTabChangesFocus(true);
    bemerkung_->setMaximumHeight(70);
    grid->addWidget(bemerkung_, 7, 0, 1, 5);
    // Column 4 takes the spare width, so the narrow percent and day fields keep their size.
    grid->setColumnStretch(4, 1);
    return box;
}

void TAdress_form::showAddress()
{
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const QVariant v = address_.fields.value(it.key());
        // Discount fields are formatted by amountText with bookedDecimals, and day fields as
        // integers. A null or zero value in either shows an empty field: 0 days shows blank, while
        // 14 shows "14".
        if (it.key().startsWith(QLatin1String("Skonto")))
            it.value()->setText(v.isNull() || v.toDouble() == 0 ? QString() : amountText(bookedDecimals, v.toDouble()));
        else if (it.key().startsWith(QLatin1String("Tage")))
            it.value()->setText(v.isNull() || v.toInt() == 0 ? QString() : QString::number(v.toInt()));
        else
            it.value()->setText(v.toString());
    }
    // The check box and the note are not in edits_, so they are filled separately.
    nichtMahnen_->setChecked(address_.fields.value(QStringLiteral("NichtMahnen")).toBool());
    bemerkung_->setPlainText(address_.fields.value(QStringLiteral("Bemerkung")).toString());
}

void TAdress_form::save()
{
    // Starting from a copy keeps any address fields the form does not show; only the shown ones
    // are overwritten.
    Address changed = address_;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        changed.fields.insert(it.key(), it.value()->text());
    changed.fields.insert(QStringLiteral("NichtMahnen"), nichtMahnen_->isChecked());
    changed.fields.insert(QStringLiteral("Bemerkung"), bemerkung_->toPlainText());
    AccountContact account = account_;
    // The bank panel writes into a copy, so the caller's account stays untouched if storing fails.
    bank_->takeInto(account);
    QString problem;
    // storeAccount_ tells storeAddress whether to store the account as well. On failure the
    // problem text is shown and the dialog stays open with the edits kept.
    if (!storeAddress(database(), changed, account, storeAccount_, &problem)) {
        ui_.error(problem);
        return;
    }
    // The form's address and the caller's account take the new values only after a successful
    // store.
    address_ = changed;
    account_ = account;
    done(1);
}

void TAdress_form::discard()
{
    // The account's own pending change goes with the address change.
    if (storeAccount_)
        if (const auto stored = readAccountContact(database(), account_.Kontonummer))
            account_ = *stored;
    // Without storeAccount_, the caller's account is left as handed in, pending changes included.
    done(0);
}

} // namespace kx::gui
