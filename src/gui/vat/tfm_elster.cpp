/*
 * Guides the electronic submission of a VAT pre-return or an extension application through step
 * pages with hidden tabs. Each kind has its own Steps, chosen by steps(page): a test box, check,
 * preview and send buttons, a message box and the ElsterModule that an accepted check leaves
 * behind. check builds the records, writes the EUST file and runs the module's check, and only
 * then enables preview and send. setPreReturn, any change to the inputs, the test box and weiter
 * call enableSteps with false, which drops the module and forces a new check. Sending picks its
 * transport at that moment.
 */
#include "tfm_elster.h"

#include "common/numbers.h"
#include "common/userquestions.h"
#include "store/settingsstore.h"
#include "vat/elstercheck.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// The file name of the EUST data, which is written into the program directory before each check.
const QString kEustFile = QStringLiteral("EUST.TXT");

// Returns a bold label whose point size is raised by pointDelta, so a 9-point default font becomes
// 11 points with the default of 2.
QLabel* heading(const QString& text, int pointDelta = 2)
{
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + pointDelta);
    label->setFont(f);
    return label;
}

// The form's line number beside a field, as on the paper.
QLabel* lineNumber(int line)
{
    // The label is named after its line, for example LB_Zeile38, and kept 32 pixels wide so the
    // numbers stand in one column.
    auto* label = new QLabel(QString::number(line));
    label->setObjectName(QStringLiteral("LB_Zeile%1").arg(line));
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(32);
    return label;
}

} // namespace

// Builds the three step pages first, then the endpoint field and close button shared by all pages.
// Start::Extension opens on the entry page with the extension title; any other start opens on the
// pre-return page.
TFM_Elster::TFM_Elster(const CompanyState& state, UserQuestions& ui, SettingsStore& settings,
                       const QString& taxNumber, Start start, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), ui_(ui), settings_(settings), taxNumber_(taxNumber),
      openPdf_([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(QStringLiteral("TFM_Elster"));
    // The window deletes itself when closed, so no pointer to it may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(start == Start::Extension ? QStringLiteral("Dauerfristverlängerung") : QStringLiteral("Elster"));

    pages_ = new QTabWidget;
    pages_->setObjectName(QStringLiteral("PC_Elster"));
    pages_->addTab(buildPreReturnPage(), QStringLiteral("Vorgabe"));
    pages_->addTab(buildExtensionEntryPage(), QStringLiteral("Dauerfrist1"));
    pages_->addTab(buildExtensionSendPage(), QStringLiteral("Dauerfrist2"));
    // The pages are steps, not choices: "weiter" and "zurück" move between them.
    pages_->tabBar()->hide();
    pages_->setCurrentIndex(start == Start::Extension ? 1 : 0);

    // The endpoint is read from section ELSTER, key Endpunkt. It is created after the pages, which
    // do not touch it.
    endpoint_ = new QLineEdit(settings_.readString(QStringLiteral("ELSTER"), QStringLiteral("Endpunkt")));
    endpoint_->setObjectName(QStringLiteral("ED_Endpunkt"));
    endpoint_->setPlaceholderText(QStringLiteral("https://…"));
    endpoint_->setToolTip(QStringLiteral("Die Adresse, an die die Anmeldung übermittelt wird (nur https)"));
    auto* endpointLabel = new QLabel(QStringLiteral("Übertragungs&ziel:"));
    endpointLabel->setBuddy(endpoint_);
    auto* close = new QPushButton(QStringLiteral("Schliessen"));
    close->setObjectName(QStringLiteral("SP_Schliessen"));
    close->setToolTip(QStringLiteral("Fenster schliessen"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Each finished edit saves the trimmed address and syncs the settings at once. Sending reads
    // the field itself, not this saved value.
    connect(endpoint_, &QLineEdit::editingFinished, this, [this] {
        settings_.writeString(QStringLiteral("ELSTER"), QStringLiteral("Endpunkt"), endpoint_->text().trimmed());
        settings_.sync();
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(endpointLabel);
    bottom->addWidget(endpoint_, 1);
    bottom->addSpacing(16);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(bottom);
    resize(720, 560);
}

// Creates the Steps of one page; both pages get the same controls, told apart by object-name
// suffixes. The test box starts ticked and preview and send start disabled, so the enabled state
// enforces the order: check first, then preview or send.
QWidget* TFM_Elster::buildSteps(Start page)
{
    Steps& s = steps(page);
    const bool pre = page == Start::PreReturn;
    auto* box = new QGroupBox(QStringLiteral("Übermittlung"));
    s.test = new QCheckBox(QStringLiteral("Testübertragung"));
    s.test->setObjectName(pre ? QStringLiteral("CB_Test") : QStringLiteral("CB_TestDauerfrist"));
    s.test->setChecked(true);
    s.test->setToolTip(QStringLiteral("Testübertragung mit Testdruckmöglichkeiten\n"
                                      "Wenn Sie Ihre echten Daten senden möchten, so entfernen Sie diesen Haken!"));
    s.check = new QPushButton(QStringLiteral("Elster- Plausibilität"));
    s.check->setObjectName(pre ? QStringLiteral("SP_Pruefen") : QStringLiteral("SP_PruefenDauerfrist"));
    s.preview = new QPushButton(QStringLiteral("PDF Erzeugen (ohne Senden)"));
    s.preview->setObjectName(pre ? QStringLiteral("SP_Vorschau") : QStringLiteral("SP_VorschauDauerfrist"));
    s.preview->setToolTip(QStringLiteral("Vorschau"));
    s.send = new QPushButton(QStringLiteral("Senden und PDF Erzeugen"));
    s.send->setObjectName(pre ? QStringLiteral("SP_Senden") : QStringLiteral("SP_SendenDauerfrist"));
    s.message = new QPlainTextEdit;
    s.message->setObjectName(pre ? QStringLiteral("ME_Meldung") : QStringLiteral("ME_MeldungDauerfrist"));
    s.message->setReadOnly(true);
    enableSteps(page, false);

    auto* grid = new QGridLayout(box);
    grid->addWidget(s.test, 0, 1);
    int row = 1;
    // The buttons go into rows 1 to 3 with the labels 1., 2. and 3.; after the loop, row is 4.
    for (QPushButton* b : {s.check, s.preview, s.send}) {
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(row)), row, 0);
        grid->addWidget(b, row++, 1);
    }
    // The steps stand together at the top; the message box takes the rest.
    grid->addWidget(s.message, 0, 2, row + 1, 1);
    // With row at 4, the message box spans rows 0 to 4 of column 2. The stretch on row 4 and on
    // column 2 gives the spare room to the message box.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // The test flag goes into the records, so toggling it drops the checked module and requires a
    // new check.
    connect(s.test, &QCheckBox::toggled, this, [this, page] { enableSteps(page, false); });
    connect(s.check, &QPushButton::clicked, this, [this, page] {
        // Each page runs its own check path; preview and send then need the module that path
        // leaves behind.
        page == Start::PreReturn ? checkPreReturn() : checkExtension();
    });
    connect(s.preview, &QPushButton::clicked, this, [this, page] { preview(page); });
    connect(s.send, &QPushButton::clicked, this, [this, page] { send(page); });
    return box;
}

QWidget* TFM_Elster::buildPreReturnPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Vorgabe"));
    auto* title = heading(QStringLiteral("Umsatzsteuer-Voranmeldung elektronisch übermitteln"));
    auto* facts = new QGroupBox(QStringLiteral("Anmeldung"));
    auto* grid = new QGridLayout(facts);
    auto* taxNumber = new QLabel(taxNumber_);
    taxNumber->setObjectName(QStringLiteral("LB_Steuernummer"));
    // Shows a placeholder until setPreReturn supplies a computed run.
    periodLabel_ = new QLabel(QStringLiteral("(noch nicht berechnet)"));
    periodLabel_->setObjectName(QStringLiteral("LB_Zeitraum"));
    payableLabel_ = new QLabel;
    payableLabel_->setObjectName(QStringLiteral("LB_Zahllast"));
    grid->addWidget(new QLabel(QStringLiteral("Steuernummer:")), 0, 0);
    grid->addWidget(taxNumber, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zeitraum:")), 1, 0);
    grid->addWidget(periodLabel_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Umsatzsteuerüberschuß (Kz 83):")), 2, 0);
    grid->addWidget(payableLabel_, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    layout->addWidget(facts);
    layout->addWidget(buildSteps(Start::PreReturn), 1);
    return page;
}

QWidget* TFM_Elster::buildExtensionEntryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Dauerfrist1"));
    auto* titles = new QVBoxLayout;
    titles->addWidget(heading(QStringLiteral("Antrag auf Dauerfristverlängerung"), 3));
    titles->addWidget(heading(QStringLiteral("Anmeldung"), 1));
    titles->addWidget(heading(QStringLiteral("der Sondervorauszahlung"), 1));
    titles->addWidget(new QLabel(QStringLiteral("(§§46 bis 48 UStDV)")));

    remaining_ = new QSpinBox;
    remaining_->setObjectName(QStringLiteral("ED_Summe"));
    // Accepts whole euros only, from 0 to 999999999.
    remaining_->setRange(0, 999999999);
    remaining_->setGroupSeparatorShown(true);
    remaining_->setSuffix(QStringLiteral(" EUR"));
    remaining_->setAlignment(Qt::AlignRight);
    prepayment_ = new QLineEdit(QStringLiteral("0"));
    prepayment_->setObjectName(QStringLiteral("ED_Sondervorauszahlung"));
    prepayment_->setReadOnly(true);
    prepayment_->setAlignment(Qt::AlignRight);
    extensionCorrected_ = new QCheckBox(QStringLiteral("Berichtigte Anmeldung"));
    extensionCorrected_->setObjectName(QStringLiteral("CB_Berichtigt"));
    offset_ = new QCheckBox(QStringLiteral("Verrechnung wird erwünscht"));
    offset_->setObjectName(QStringLiteral("CB_Verrechnung"));
    revokeDebit_ = new QCheckBox(QStringLiteral("Einzugsberechtigung wird ausnahmsweise"));
    revokeDebit_->setObjectName(QStringLiteral("CB_Einzug"));

    auto* form = new QGroupBox;
    auto* grid = new QGridLayout(form);
    auto* sumLabel = new QLabel(QStringLiteral("Summe der verbleibenden Umsatzsteuer-Vorauszahlungen zügl.\n"
                                               "angerechneten Sondervorauszahlung des letzten Kalenderjahrs"));
    sumLabel->setBuddy(remaining_);
    grid->addWidget(sumLabel, 0, 0);
    grid->addWidget(remaining_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("volle EUR, keine Cent")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("davon 1/11 = Sondervorrauszahlung")), 1, 0);
    grid->addWidget(lineNumber(38), 1, 1);
    grid->addWidget(prepayment_, 1, 2);
    grid->addWidget(offset_, 2, 0);
    grid->addWidget(lineNumber(29), 2, 1);
    grid->addWidget(revokeDebit_, 3, 0);
    grid->addWidget(lineNumber(26), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("wiederrufen")), 3, 2);
    grid->addWidget(extensionCorrected_, 4, 0);
    grid->addWidget(lineNumber(10), 4, 1);
    grid->setColumnStretch(0, 1);

    auto* next = new QPushButton(QStringLiteral("weiter"));
    next->setObjectName(QStringLiteral("SP_Weiter"));
    next->setDefault(true);
    // The read-only field shows specialPrepayment of the sum and is recomputed on every change.
    connect(remaining_, &QSpinBox::valueChanged, this,
            [this](int value) { prepayment_->setText(QString::number(specialPrepayment(value))); });
    // Moving on to the send page always starts without a valid check.
    connect(next, &QPushButton::clicked, this, [this] {
        enableSteps(Start::Extension, false);
        pages_->setCurrentIndex(2);
    });
    // A changed application must be checked again before it is sent.
    connect(remaining_, &QSpinBox::valueChanged, this, [this] { enableSteps(Start::Extension, false); });
    // Each of the three options goes into the records, so toggling any of them also makes the
    // check void.
    for (QCheckBox* box : {offset_, revokeDebit_, extensionCorrected_})
        connect(box, &QCheckBox::toggled, this, [this] { enableSteps(Start::Extension, false); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(next);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(titles);
    layout->addWidget(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The tab order follows the form from the sum down to weiter.
    setTabOrder(remaining_, offset_);
    setTabOrder(offset_, revokeDebit_);
    setTabOrder(revokeDebit_, extensionCorrected_);
    setTabOrder(extensionCorrected_, next);
    return page;
}

QWidget* TFM_Elster::buildExtensionSendPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Dauerfrist2"));
    auto* back = new QPushButton(QStringLiteral("zurück"));
    back->setObjectName(QStringLiteral("SP_Zurueck"));
    // zurück keeps the check; only changes on the entry page, or pressing weiter, drop it.
    connect(back, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(1); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("Dauerfristverlängerung elektronisch übermitteln")));
    layout->addWidget(buildSteps(Start::Extension), 1);
    layout->addLayout(buttons);
    return page;
}

void TFM_Elster::setPreReturn(const VatReturnRun& run, const PreReturnChoices& choices)
{
    // A new run replaces the previous one and resets the pre-return check, so records built from
    // older figures cannot be sent.
    run_ = run;
    choices_ = choices;
    periodLabel_->setText(run.period.text);
    // The payable amount is rounded to two places and passed to amountText with 2 decimals.
    payableLabel_->setText(amountText(2, run.result.payable.round(2).toDouble()));
    enableSteps(Start::PreReturn, false);
}

void TFM_Elster::enableSteps(Start page, bool checked)
{
    Steps& s = steps(page);
    // Passing false also destroys the module, which is what makes every earlier check void.
    // Passing true only enables the two buttons.
    s.preview->setEnabled(checked);
    s.send->setEnabled(checked);
    if (!checked)
        s.module.reset();
}

void TFM_Elster::showMessage(Start page, const QString& text)
{
    steps(page).message->setPlainText(text);
}

QString TFM_Elster::endpoint() const
{
    return endpoint_->text().trimmed();
}

// Reads the filer data from the company state. On failure, the error goes to the message box of
// the given page and nothing is returned.
std::optional<ElsterFiler> TFM_Elster::filer(Start page)
{
    QString error;
    auto f = readElsterFiler(state_, &error);
    if (!f)
        showMessage(page, error);
    return f;
}

bool TFM_Elster::checkPreReturn()
{
    enableSteps(Start::PreReturn, false);
    // run_ stays empty until setPreReturn has been called.
    if (!run_) {
        showMessage(Start::PreReturn, QStringLiteral("Bitte berechnen Sie zuerst die Umsatzsteuervoranmeldung."));
        return false;
    }
    const auto f = filer(Start::PreReturn);
    if (!f)
        return false;
    // The test box overrides a copy, so choices_ keeps the values passed to setPreReturn.
    PreReturnChoices choices = choices_;
    choices.test = preReturn_.test->isChecked();
    QString error;
    const ElsterRecords records =
        buildPreReturnRecords(preReturnInput(*f, *run_, choices, QDateTime::currentDateTime()), &error);
    // An empty header means the records could not be built, and error then holds the reason.
    if (records.header.isEmpty()) {
        showMessage(Start::PreReturn, error);
        return false;
    }
    return check(Start::PreReturn, records, *f);
}

bool TFM_Elster::checkExtension()
{
    enableSteps(Start::Extension, false);
    const auto f = filer(Start::Extension);
    if (!f)
        return false;
    ExtensionChoices choices;
    choices.test = extension_.test->isChecked();
    choices.corrected = extensionCorrected_->isChecked();
    choices.offsetWanted = offset_->isChecked();
    choices.directDebitRevoked = revokeDebit_->isChecked();
    QString error;
    // The year comes from the company's current year and the sum from the spin box; the options
    // are taken straight from the check boxes.
    const ElsterRecords records = buildExtensionRecords(
        extensionInput(*f, state_.AktJahr, remaining_->value(), choices, QDateTime::currentDateTime()), &error);
    if (records.header.isEmpty()) {
        showMessage(Start::Extension, error);
        return false;
    }
    return check(Start::Extension, records, *f);
}

bool TFM_Elster::check(Start page, const ElsterRecords& records, const ElsterFiler& filer)
{
    Steps& s = steps(page);
    // The EUST file is written into the program directory before each check, and the module's
    // check is given its path.
    const QString eustPath = QDir(state_.Programmverzeichnis).filePath(kEustFile);
    QString error;
    if (!writeEustFile(eustPath, records.eust, &error)) {
        showMessage(page, error);
        return false;
    }
    // The transport is chosen when sending; checking and the preview need none.
    s.module = std::make_unique<ElsterModule>(state_.Programmverzeichnis, nullptr);
    const ElsterCheckResult result = s.module->check(records.header, eustPath, filer.state);
    if (!result.accepted()) {
        // Extension messages put each finding on its own line; pre-return messages join them with
        // spaces.
        const QString separator = page == Start::Extension ? QStringLiteral("\n") : QStringLiteral(" ");
        showMessage(page, elsterCheckMessage(result, separator));
        // A rejected check leaves no module, so preview and send stay refused.
        s.module.reset();
        return false;
    }
    showMessage(page, QStringLiteral("Die Prüfung war erfolgreich. Sie können jetzt ein PDF erzeugen oder senden."));
    s.preview->setEnabled(true);
    s.send->setEnabled(true);
    return true;
}

bool TFM_Elster::preview(Start page)
{
    return communicate(page, ElsterModule::Preview);
}

bool TFM_Elster::send(Start page)
{
    return communicate(page, ElsterModule::Send);
}

bool TFM_Elster::communicate(Start page, int function)
{
    Steps& s = steps(page);
    // Having no module means no check has been accepted since the last change.
    if (!s.module) {
        showMessage(page, QStringLiteral("Bitte prüfen Sie die Daten zuerst (Elster- Plausibilität)."));
        return false;
    }
    if (function == ElsterModule::Send) {
        // The target as it stands now: it may have been entered after the check.
        QString error;
        // The transport is kept in the Steps because the module receives only a raw pointer to it.
        // When no transport can be configured, the error is shown and nothing is sent.
        s.transport = configuredElsterTransport(settings_, endpoint(), &error);
        s.module->setTransport(s.transport.get());
        if (!s.transport) {
            showMessage(page, error);
            return false;
        }
    }
    // The call returns only once it has its result, so a wait cursor covers it.
    setCursor(Qt::WaitCursor);
    const ElsterComResult result = s.module->communicate(function);
    unsetCursor();
    // A non-zero number means failure, shown as FEHLERCODE with the number followed by the
    // module's message.
    if (result.number != 0) {
        showMessage(page, QStringLiteral("FEHLERCODE%1 %2").arg(result.number).arg(result.message));
        return false;
    }
    showMessage(page, function == ElsterModule::Send
                          ? QStringLiteral("Die Daten wurden übermittelt. Das Protokoll steht in %1.").arg(result.pdfPath)
                          : QStringLiteral("Die Vorschau steht in %1.").arg(result.pdfPath));
    // The PDF is opened only if the file exists; the message names the path either way.
    if (QFile::exists(result.pdfPath))
        openPdf_(result.pdfPath);
    return true;
}

} // namespace kx::gui
