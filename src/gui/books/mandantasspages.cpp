/*
 * Builds the four pages of the company wizard. Each text field made by field() is stored in the
 * text map under its object name, so the wizard can fill and read all of them by name. Combo
 * boxes, radio buttons, button groups and panels that need special handling are kept in their own
 * members.
 */
#include "mandantasspages.h"

#include "books/companies.h"
#include "common/dates.h"
#include "shell/companyform.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// Labels are aligned right and fields widen with the form.
QFormLayout* formLayout(QWidget* owner)
{
    auto* form = new QFormLayout(owner);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// Postcode and town side by side, as on an envelope.
QWidget* pair(QWidget* parent, QLineEdit* small, QLineEdit* wide)
{
    // The short field is fixed at 70 px, and the long one takes the rest of the row.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    small->setFixedWidth(70);
    h->addWidget(small);
    h->addWidget(wide, 1);
    return row;
}

// The id given to the group lets checkedId() return that number for the selected button.
QRadioButton* radio(QButtonGroup* group, int id, const QString& name, const QString& text, QWidget* parent)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    group->addButton(r, id);
    return r;
}

} // namespace

// The object name also serves as the key in text, and maxLength limits what can be typed.
QLineEdit* MandantAssPages::field(const QString& name, QWidget* parent, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    text.insert(name, e);
    return e;
}

QWidget* MandantAssPages::buildPage1(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TS_Seite1"));
    auto* form = formLayout(page);
    form->addRow(QStringLiteral("Mandantennr."), field(QStringLiteral("MandantenNr"), page, 20));
    form->addRow(QStringLiteral("Firma"), field(QStringLiteral("Firma1"), page, 60));
    // Rows with an empty label continue the company name over three lines.
    form->addRow(QString(), field(QStringLiteral("Firma2"), page, 60));
    form->addRow(QString(), field(QStringLiteral("Firma3"), page, 60));
    form->addRow(QStringLiteral("Name"), field(QStringLiteral("Name"), page, 60));
    form->addRow(QStringLiteral("Vorname"), field(QStringLiteral("Vorname"), page, 60));
    form->addRow(QStringLiteral("Straße"), field(QStringLiteral("Strasse"), page, 60));
    // Both fields are created on the page first; adding them to the row's layout moves them into
    // that row.
    auto* plz = field(QStringLiteral("Plz"), page, 10);
    auto* ort = field(QStringLiteral("Ort"), page, 50);
    form->addRow(QStringLiteral("PLZ / Ort"), pair(page, plz, ort));
    form->addRow(QStringLiteral("Telefon"), field(QStringLiteral("Telefon"), page, 25));
    form->addRow(QStringLiteral("Telefax"), field(QStringLiteral("Telefax"), page, 25));
    form->addRow(QStringLiteral("E-Mail"), field(QStringLiteral("E-Mail"), page, 60));
    form->addRow(QStringLiteral("Internet"), field(QStringLiteral("Internet"), page, 60));
    return page;
}

QWidget* MandantAssPages::buildPage2(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TS_Seite2"));
    auto* v = new QVBoxLayout(page);

    auto* top = new QWidget(page);
    auto* topForm = formLayout(top);
    topForm->setContentsMargins(0, 0, 0, 0);
    // With zero margins, this row lines up with the group boxes below it.
    topForm->addRow(QStringLiteral("Steuernummer"), field(QStringLiteral("Steuernummer"), top, 30));
    v->addWidget(top);

    auto* office = new QGroupBox(QStringLiteral("Finanzamt"), page);
    office->setObjectName(QStringLiteral("GB_Finanzamt"));
    auto* of = formLayout(office);
    of->addRow(QStringLiteral("Name"), field(QStringLiteral("Finanzamt"), office, 60));
    of->addRow(QStringLiteral("Straße"), field(QStringLiteral("F_Strasse"), office, 60));
    auto* fplz = field(QStringLiteral("F_Plz"), office, 10);
    auto* fort = field(QStringLiteral("F_POrt"), office, 60);
    of->addRow(QStringLiteral("PLZ / Ort"), pair(office, fplz, fort));

    auto* numberRow = new QWidget(office);
    auto* nh = new QHBoxLayout(numberRow);
    nh->setContentsMargins(0, 0, 0, 0);
    // At most 10 characters in a 70 px field.
    auto* number = field(QStringLiteral("F_Finanznr"), numberRow, 10);
    number->setFixedWidth(70);
    const QString hint = QStringLiteral("4-stellige Nummer Ihres Finanzamts\n\n(Finanzsamtsnummer)");
    number->setToolTip(hint);
    // openExternalLinks is not set, so a click only emits linkActivated with the text "search".
    searchTaxOffice = new QLabel(QStringLiteral("<a href=\"search\">Nummer im Internet suchen</a>"), numberRow);
    searchTaxOffice->setObjectName(QStringLiteral("LB_Internet"));
    searchTaxOffice->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    nh->addWidget(number);
    nh->addSpacing(12);
    nh->addWidget(searchTaxOffice);
    nh->addStretch(1);
    of->addRow(QStringLiteral("Finanzamtsnr"), numberRow);
    // addRow made a QLabel for the row, and it gets the same tooltip as the number field.
    if (auto* label = qobject_cast<QLabel*>(of->labelForField(numberRow)))
        label->setToolTip(hint);

    land = new QComboBox(office);
    land->setObjectName(QStringLiteral("CB_Land"));
    land->addItems(federalStates());
    // All federal states show at once, without scrolling.
    land->setMaxVisibleItems(federalStates().size());
    of->addRow(QStringLiteral("Land:"), land);
    v->addWidget(office);

    auto* bank = new QGroupBox(QStringLiteral("Bank"), page);
    bank->setObjectName(QStringLiteral("GB_Bank"));
    auto* bf = formLayout(bank);
    bf->addRow(QStringLiteral("Bankname"), field(QStringLiteral("Bank"), bank, 60));
    bf->addRow(QStringLiteral("Bankleitzahl"), field(QStringLiteral("Bankleitzahl"), bank, 45));
    bf->addRow(QStringLiteral("Kontonummer"), field(QStringLiteral("Kontonummer"), bank, 45));
    // The BIC field allows 11 characters and the IBAN field 34.
    bf->addRow(QStringLiteral("BIC"), field(QStringLiteral("BIC"), bank, 11));
    bf->addRow(QStringLiteral("IBAN"), field(QStringLiteral("IBAN"), bank, 34));
    v->addWidget(bank);
    v->addStretch(1);
    return page;
}

QWidget* MandantAssPages::buildPage3(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TS_Seite3"));
    auto* v = new QVBoxLayout(page);

    auto* top = new QWidget(page);
    auto* topForm = formLayout(top);
    topForm->setContentsMargins(0, 0, 0, 0);
    // The object name, and so the key in text, contains a space.
    topForm->addRow(QStringLiteral("EG Identnummer"), field(QStringLiteral("EG Identnummer"), top, 30));
    v->addWidget(top);

    chartPanel = new QGroupBox(QStringLiteral("Kontenrahmen und Währung"), page);
    chartPanel->setObjectName(QStringLiteral("PA_Kontenrahmen"));
    auto* cv = new QVBoxLayout(chartPanel);
    cv->addWidget(new QLabel(QStringLiteral("gewünschter Kontenrahmen"), chartPanel));
    // The chart combo, like the two collective-account combos below, gets no items in this
    // function.
    chart = new QComboBox(chartPanel);
    chart->setObjectName(QStringLiteral("CB_Kontenrahmen"));
    cv->addWidget(chart);
    nationalCurrency = new QRadioButton(QStringLiteral("Buchhaltung in Landeswährung (SFr/US$/DM/ATS)"), chartPanel);
    nationalCurrency->setObjectName(QStringLiteral("RB_Landeswaehrung"));
    euro = new QRadioButton(QStringLiteral("Buchhaltung in Euro"), chartPanel);
    euro->setObjectName(QStringLiteral("RB_Euro"));
    // Both currency buttons share chartPanel as their parent, so they exclude each other; Euro is
    // checked by default.
    euro->setChecked(true);
    cv->addWidget(nationalCurrency);
    cv->addWidget(euro);
    v->addWidget(chartPanel);

    auto* collective = new QGroupBox(QStringLiteral("Sammelkonten"), page);
    collective->setObjectName(QStringLiteral("PA_Sammelkonten"));
    auto* sv = new QVBoxLayout(collective);
    sv->addWidget(new QLabel(QStringLiteral("Sammelkonto für Verbindlichkeiten (Kreditoren)"), collective));
    payables = new QComboBox(collective);
    payables->setObjectName(QStringLiteral("CB_Verbindlichkeiten"));
    sv->addWidget(payables);
    sv->addWidget(new QLabel(QStringLiteral("Sammelkonto für Forderungen (Debitoren)"), collective));
    receivables = new QComboBox(collective);
    receivables->setObjectName(QStringLiteral("CB_Forderungen"));
    sv->addWidget(receivables);
    v->addWidget(collective);
    v->addStretch(1);
    return page;
}

QWidget* MandantAssPages::buildPage4(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TS_Seite4"));
    auto* grid = new QGridLayout(page);

    auto* vat = new QGroupBox(QStringLiteral("Umsatzsteuer"), page);
    vat->setObjectName(QStringLiteral("UST_Art"));
    // ids: 0 for accrual taxation, 1 for cash taxation, 2 for no VAT. Accrual taxation is checked
    // by default.
    ustArt = new QButtonGroup(vat);
    auto* vv = new QVBoxLayout(vat);
    vv->addWidget(radio(ustArt, 0, QStringLiteral("RB_Soll"), QStringLiteral("Soll-Versteuerung (Normal)"), vat));
    vv->addWidget(radio(ustArt, 1, QStringLiteral("RB_Ist"),
                        QStringLiteral("Ist-Versteuerung (z.B. klein Gewerbetreibende)"), vat));
    vv->addWidget(radio(ustArt, 2, QStringLiteral("RB_KeineUST"), QStringLiteral("Keine Umsatzsteuerrechnung"), vat));
    ustArt->button(0)->setChecked(true);
    grid->addWidget(vat, 0, 0);

    auto* accounts = new QGroupBox(QStringLiteral("Jahresabschlussart"), page);
    accounts->setObjectName(QStringLiteral("AB_Art"));
    // ids: 0 for balance sheet, 1 for cash-basis accounting. Balance sheet is checked by default.
    abArt = new QButtonGroup(accounts);
    auto* av = new QVBoxLayout(accounts);
    av->addWidget(radio(abArt, 0, QStringLiteral("RB_Bilanzierung"), QStringLiteral("Bilanzierung"), accounts));
    av->addWidget(radio(abArt, 1, QStringLiteral("RB_EARechnung"), QStringLiteral("E/A-Rechnung"), accounts));
    av->addStretch(1);
    abArt->button(0)->setChecked(true);
    grid->addWidget(accounts, 0, 1);

    auto* first = new QGroupBox(QStringLiteral("erstes Wirtschaftsjahr:"), page);
    first->setObjectName(QStringLiteral("PA_Wirtschaftsjahr"));
    auto* fg = new QGridLayout(first);
    // Both fiscal-year buttons have first as their parent, so they exclude each other; the
    // calendar year is checked by default.
    calendarYear = new QRadioButton(QStringLiteral("Geschäftsjahr entspricht Kalenderjahr"), first);
    calendarYear->setObjectName(QStringLiteral("RB_Kalenderjahr"));
    calendarYear->setChecked(true);
    ownFiscalYear = new QRadioButton(QStringLiteral("Das Geschäftsjahr beginnt am 01."), first);
    ownFiscalYear->setObjectName(QStringLiteral("RB_Geschaeftsjahr"));
    month = new QComboBox(first);
    month->setObjectName(QStringLiteral("CB_Monat"));
    month->addItems(monthNames());
    month->setMaxVisibleItems(12);
    // The year combo gets no items in this function.
    year = new QComboBox(first);
    year->setObjectName(QStringLiteral("CB_Jahr"));
    fg->addWidget(calendarYear, 0, 0, 1, 2);
    fg->addWidget(ownFiscalYear, 1, 0);
    fg->addWidget(month, 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("Jahr:"), first), 2, 0, Qt::AlignRight);
    fg->addWidget(year, 2, 1);
    // Stretch in the empty third column keeps the buttons and combo boxes at their natural width.
    fg->setColumnStretch(2, 1);
    grid->addWidget(first, 1, 0, 1, 2);

    passwordPanel = new QGroupBox(QStringLiteral("Passwörter"), page);
    passwordPanel->setObjectName(QStringLiteral("PA_Passwort"));
    auto* pf = new QFormLayout(passwordPanel);
    passUser = new QLineEdit(passwordPanel);
    passUser->setObjectName(QStringLiteral("PASSUSER"));
    // Both password fields hide what is typed.
    passUser->setEchoMode(QLineEdit::Password);
    passPruefer = new QLineEdit(passwordPanel);
    passPruefer->setObjectName(QStringLiteral("PASSPRUEFER"));
    passPruefer->setEchoMode(QLineEdit::Password);
    pf->addRow(QStringLiteral("Benutzerpasswort für diesen Mandanten:"), passUser);
    pf->addRow(QStringLiteral("Betriebsprüferpasswort für diesen Mandanten:"), passPruefer);
    grid->addWidget(passwordPanel, 2, 0, 1, 2);
    // The empty last row takes the spare height, so the groups stay at the top of the page.
    grid->setRowStretch(3, 1);
    return page;
}

} // namespace kx::gui
