/*
 * Drives the VAT pre-return window. The side panel picks a period kind and options, and the tab
 * widget shows the matching period page, a busy page during the computation, and then the result
 * as text and as pictures of the form's front and back. evaluate turns the chosen period into a
 * run of runVatReturn and stores the run with the options among the session's report values; fill
 * then renders the text and both form pages from them. run_ is the state shared by the later
 * steps: print, the zero-value option and openElster do nothing until an evaluation has set it.
 * print sends the front page, then asks for the sheet to be turned before the back page;
 * openElster opens TFM_Elster on the current run.
 */
#include "tust_voranmeldung.h"

#include "books/companies.h"
#include "common/errorlist.h"
#include "common/periodkindbuttons.h"
#include "common/numbers.h"
#include "common/userquestions.h"
#include "report/reportfiles.h"
#include "report/reportjob.h"
#include "report/reportrender.h"
#include "report/tdruckerausgabe.h"
#include "reports/printersetup.h"
#include "reportdata/printkinds.h"
#include "common/errorwindow.h"
#include "common/waitingwindow.h"
#include "vat/tfm_elster.h"
#include "vat/tkorrektur.h"
#include "vat/vatreturnforms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kx::gui {

namespace {

// The form pictures are shown at screen size.
constexpr double kPageDpi = 96;

// The new label is handed back through picture so that fill can set the pixmap later;
// widgetResizable is false, so the label keeps the picture's size and the area scrolls instead of
// scaling it.
QWidget* picturePage(QLabel** picture, const QString& objectName)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    *picture = new QLabel;
    scroll->setWidget(*picture);
    scroll->setWidgetResizable(false);
    return scroll;
}

// The trailing stretch keeps the caption and the list at the top of the page.
QWidget* listPage(QListWidget* list, const QString& caption, const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(caption);
    label->setBuddy(list);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addStretch(1);
    list->setMaximumWidth(260);
    return page;
}

} // namespace

// The posting settings are read before buildControls, because the currency label and the default
// dates come from them.
TUSt_Voranmeldung::TUSt_Voranmeldung(const CompanyState& state, UserQuestions& ui, SettingsStore& settings,
                                     QWidget* parent)
    : QWidget(parent), state_(state), ui_(ui), settingsStore_(settings)
{
    setObjectName(QStringLiteral("TUSt_Voranmeldung"));
    setWindowTitle(QStringLiteral("Umsatzsteuervoranmeldung"));
    QString error;
    settings_ = readPostingSettings(state_, &error);
    buildControls();
    // Without settings the window still builds, with the euro label and today's dates, but it
    // cannot start an evaluation.
    if (!settings_) {
        ui_.error(error);
        start_->setEnabled(false);
    }
    resize(1180, 760);
}

void TUSt_Voranmeldung::buildControls()
{
    auto* periodBox = new QGroupBox(QStringLiteral("Zeitraum"));
    periodBox->setObjectName(QStringLiteral("GB_Zeitraum"));
    const PeriodKindButtons kinds = makePeriodKindButtons(this);
    month_ = kinds.month;
    quarter_ = kinds.quarter;
    year_ = kinds.year;
    free_ = kinds.free;
    QButtonGroup* group = kinds.group;
    auto* periodLayout = new QVBoxLayout(periodBox);
    for (QRadioButton* b : {month_, quarter_, year_, free_})
        periodLayout->addWidget(b);

    // The option names the company's other currency; it changes the labels only.
    const QString other = settings_ ? settings_->currencyShortName(settings_->otherCurrency) : kEuroShort;
    corrected_ = new QCheckBox(QStringLiteral("berichtigte Umsatzsteuer-Anmeldung"));
    corrected_->setObjectName(QStringLiteral("CB_Berichtigt"));
    documents_ = new QCheckBox(QStringLiteral("Belege werden gesondert eingereicht"));
    documents_->setObjectName(QStringLiteral("CB_Belege"));
    zeroBlank_ = new QCheckBox(QStringLiteral("Nullwerte beim Ausdruck nicht Ausgeben"));
    zeroBlank_->setObjectName(QStringLiteral("CB_Nullwerte"));
    currency_ = new QCheckBox(QStringLiteral("Auswertung in ") + other);
    currency_->setObjectName(QStringLiteral("CB_Waehrung"));
    auto* optionBox = new QGroupBox(QStringLiteral("Optionen"));
    optionBox->setObjectName(QStringLiteral("GB_Optionen"));
    auto* optionLayout = new QVBoxLayout(optionBox);
    for (QCheckBox* c : {corrected_, documents_, zeroBlank_, currency_})
        optionLayout->addWidget(c);

    start_ = new QPushButton(QStringLiteral("&Auswertung starten"));
    start_->setObjectName(QStringLiteral("SP_Start"));
    start_->setDefault(true);
    printButton_ = new QPushButton(QStringLiteral("Drucken"));
    printButton_->setObjectName(QStringLiteral("SP_Drucken"));
    elster_ = new QPushButton(QStringLiteral("Elster-Anmeldung"));
    elster_->setObjectName(QStringLiteral("SP_Elster"));
    // Both stay disabled until evaluate succeeds.
    printButton_->setEnabled(false);
    elster_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    close->setObjectName(QStringLiteral("SP_Schliessen"));

    result_ = new QLabel(QStringLiteral("Umsatzsteuerüberschuß : "));
    result_->setObjectName(QStringLiteral("LB_Ueberschuss"));
    QFont bold = result_->font();
    bold.setBold(true);
    result_->setFont(bold);
    result_->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addWidget(periodBox);
    side->addWidget(optionBox);
    side->addSpacing(8);
    side->addWidget(start_);
    side->addWidget(printButton_);
    side->addWidget(elster_);
    side->addSpacing(8);
    side->addWidget(result_);
    side->addStretch(1);
    side->addWidget(close);
    auto* sideWidget = new QWidget;
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(320);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sideWidget);
    layout->addWidget(buildPeriodPages(), 1);

    // buttonToggled fires for the button that was unchecked as well as for the newly checked one;
    // only the checked one switches the page.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            periodKindChanged();
    });
    connect(start_, &QPushButton::clicked, this, [this] { evaluate(); });
    connect(printButton_, &QPushButton::clicked, this, &TUSt_Voranmeldung::print);
    connect(elster_, &QPushButton::clicked, this, [this] { openElster(); });
    // The text page follows the option; the printed form reads it when printed.
    connect(zeroBlank_, &QCheckBox::toggled, this, [this] {
        if (!run_)
            return;
        QString error;
        // The options are stored again with the run, so the text reflects the new option. A
        // storing failure only warns, and the text is refreshed anyway.
        if (!storeVatReturnOfCompany(sessionReportValues(), state_, *run_, options(), &error))
            ui_.warning(error);
        fillText();
    });
    // When it is embedded, the whole enclosing window closes, not just this widget.
    connect(close, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        else
            this->close();
    });

    setTabOrder(month_, quarter_);
    setTabOrder(quarter_, year_);
    setTabOrder(year_, free_);
    setTabOrder(free_, monthList_);
    setTabOrder(monthList_, quarterList_);
    setTabOrder(quarterList_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, corrected_);
    setTabOrder(corrected_, documents_);
    setTabOrder(documents_, zeroBlank_);
    setTabOrder(zeroBlank_, currency_);
    setTabOrder(currency_, start_);
    setTabOrder(start_, printButton_);
    setTabOrder(printButton_, elster_);
    setTabOrder(elster_, close);
    // This shows the page of whichever kind makePeriodKindButtons left checked; if none is
    // checked, it shows the start page.
    periodKindChanged();
}

QWidget* TUSt_Voranmeldung::buildPeriodPages()
{
    pages_ = new QTabWidget;
    pages_->setObjectName(QStringLiteral("PC_Seiten"));

    auto* welcome = new QLabel(QStringLiteral(
        "<h3>Umsatzsteuervoranmeldung</h3>"
        "<p>Wählen Sie links den Zeitraum der Anmeldung: einen Monat, ein Quartal, das ganze Buchungsjahr "
        "oder einen freien Zeitraum.</p>"
        "<p>Mit <b>Auswertung starten</b> werden die Buchungen des Zeitraums nach den Zeilen des amtlichen "
        "Vordrucks zusammengezählt. Das Ergebnis erscheint als Text und als Vorder- und Rückseite des "
        "Vordrucks; von dort aus können Sie drucken oder die Anmeldung elektronisch übermitteln.</p>"
        "<p>Buchungen mit Steuer, die keiner Zeile zugeordnet werden können, meldet das Hinweisfenster.</p>"));
    welcome->setObjectName(QStringLiteral("LB_Start"));
    welcome->setWordWrap(true);
    welcome->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    welcome->setMargin(12);
    startPage_ = welcome;

    monthList_ = new QListWidget;
    monthList_->setObjectName(QStringLiteral("LB_Monat"));
    monthList_->addItems(monthNames());
    monthList_->setCurrentRow(0);
    monthPage_ = listPage(monthList_, QStringLiteral("Monat der Anmeldung:"), QStringLiteral("TS_Monat"));
    quarterList_ = new QListWidget;
    quarterList_->setObjectName(QStringLiteral("LB_Quartal"));
    quarterList_->addItems(quarterNames());
    quarterList_->setCurrentRow(0);
    quarterPage_ = listPage(quarterList_, QStringLiteral("Quartal der Anmeldung:"), QStringLiteral("TS_Quartal"));

    // Without settings the range is default-constructed, its dates are invalid, and both edits
    // start at today.
    const DateRange year = settings_ ? settings_->fiscalYear : DateRange{};
    datePage_ = new QWidget;
    datePage_->setObjectName(QStringLiteral("TS_Datum"));
    from_ = new QDateEdit(year.first.isValid() ? year.first : QDate::currentDate());
    from_->setObjectName(QStringLiteral("ED_Von"));
    to_ = new QDateEdit(year.last.isValid() ? year.last : QDate::currentDate());
    to_->setObjectName(QStringLiteral("ED_Bis"));
    auto* dates = new QGridLayout(datePage_);
    int row = 0;
    // Both edits get the same format, calendar popup and buddy label; row ends at 2, so the
    // stretch row lies below them.
    for (auto [caption, edit] : {std::pair{QStringLiteral("von :"), from_}, std::pair{QStringLiteral("bis :"), to_}}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        auto* label = new QLabel(caption);
        label->setBuddy(edit);
        dates->addWidget(label, row, 0, Qt::AlignRight);
        dates->addWidget(edit, row++, 1);
    }
    dates->setColumnStretch(2, 1);
    dates->setRowStretch(row, 1);

    computingPage_ = new QWidget;
    computingPage_->setObjectName(QStringLiteral("TS_Berechnung"));
    auto* computing = new QVBoxLayout(computingPage_);
    computing->addStretch(1);
    auto* wait = new QLabel(QStringLiteral("bitte warten, die Berechnung läuft ..."));
    wait->setAlignment(Qt::AlignCenter);
    auto* busy = new QProgressBar;
    busy->setObjectName(QStringLiteral("Animate"));
    busy->setRange(0, 0); // an endless bar while the postings are read
    busy->setMaximumWidth(320);
    computing->addWidget(wait);
    computing->addWidget(busy, 0, Qt::AlignHCenter);
    computing->addStretch(2);

    textPage_ = new QWidget;
    textPage_->setObjectName(QStringLiteral("TS_UstText"));
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("ME_UstText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* textLayout = new QVBoxLayout(textPage_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(text_);

    frontPage_ = picturePage(&frontPicture_, QStringLiteral("TS_Vorderseite"));
    backPage_ = picturePage(&backPicture_, QStringLiteral("TS_Rueckseite"));

    pages_->addTab(startPage_, QStringLiteral("Start"));
    pages_->addTab(monthPage_, QStringLiteral("Monat"));
    pages_->addTab(quarterPage_, QStringLiteral("Quartal"));
    pages_->addTab(datePage_, QStringLiteral("Datum"));
    pages_->addTab(computingPage_, QStringLiteral("Berechnung"));
    pages_->addTab(textPage_, QStringLiteral("Ust-Text"));
    pages_->addTab(frontPage_, QStringLiteral("Vorderseite"));
    pages_->addTab(backPage_, QStringLiteral("Rückseite"));
    // At first only the start tab is visible, and the tab bar is hidden.
    showPage(startPage_);
    return pages_;
}

void TUSt_Voranmeldung::showPage(QWidget* page)
{
    // The tabs are only offered for the result: text, front and back.
    const bool result = page == textPage_ || page == frontPage_ || page == backPage_;
    // The result tabs are offered together only if both form pictures exist. For example,
    // showPage(textPage_) with both images shows the text, front and back tabs and the tab bar,
    // while showPage(monthPage_) shows the month tab alone with the bar hidden.
    const bool pictures = result && !front_.isNull() && !back_.isNull();
    for (int i = 0; i < pages_->count(); ++i) {
        QWidget* w = pages_->widget(i);
        const bool offered = w == page || (pictures && (w == textPage_ || w == frontPage_ || w == backPage_));
        pages_->setTabVisible(i, offered);
    }
    pages_->tabBar()->setVisible(pictures);
    pages_->setCurrentWidget(page);
}

void TUSt_Voranmeldung::periodKindChanged()
{
    // The year kind falls through to the start page, since the whole fiscal year needs no further
    // choice.
    if (month_->isChecked())
        showPage(monthPage_);
    else if (quarter_->isChecked())
        showPage(quarterPage_);
    else if (free_->isChecked())
        showPage(datePage_);
    else
        showPage(startPage_);
}

std::optional<EvaluationPeriod> TUSt_Voranmeldung::chosenPeriod()
{
    if (!settings_)
        return std::nullopt;
    const DateRange& year = settings_->fiscalYear;
    if (month_->isChecked())
        return monthEvaluationPeriod(state_.AktJahr, year, monthList_->currentRow() + 1);
    if (quarter_->isChecked())
        return quarterEvaluationPeriod(state_.AktJahr, year, quarterList_->currentRow());
    if (year_->isChecked())
        return fiscalYearEvaluationPeriod(state_.AktJahr, year);
    QString error;
    // An invalid free range warns and yields nullopt, so evaluate stops before the busy page.
    auto range = freeEvaluationPeriod(from_->date(), to_->date(), &error);
    if (!range)
        ui_.warning(error);
    return range;
}

VatReturnOptions TUSt_Voranmeldung::options() const
{
    VatReturnOptions o;
    o.corrected = corrected_->isChecked();
    o.documents = documents_->isChecked();
    o.zeroBlank = zeroBlank_->isChecked();
    o.otherCurrency = currency_->isChecked();
    // Without settings the currencies stay at VatReturnOptions' defaults.
    if (settings_)
        setVatReturnCurrencies(o, *settings_);
    return o;
}

bool TUSt_Voranmeldung::evaluate()
{
    const auto period = chosenPeriod();
    if (!period)
        return false;
    // The page is remembered so that a failed run returns to the period page the user left.
    QWidget* before = pages_->currentWidget();
    showPage(computingPage_);
    ErrorList hints;
    QString error;
    bool noVat = false;
    std::optional<VatReturnRun> run;
    {
        TWarten waiting(this);
        waiting.setCancellable(true);
        waiting.start(QStringLiteral("Umsatzsteuer wird berechnet ..."));
        // A posting without its tax account opens the correction window on this period.
        CorrectionQuestions questions(ui_, state_.Jahrverzeichnis, state_.collectiveAccounts(),
                                      period->wholeYear() ? std::nullopt : std::optional<DateRange>(period->range), this);
        run = runVatReturn(state_, *period, hints, questions, waiting, &error, &noVat);
        waiting.finish();
    }
    if (!run) {
        ui_.error(error);
        showPage(before);
        return false;
    }
    // The findings open in a separate window that deletes itself on close; the result is still
    // shown.
    if (hasVatReturnFindings(hints)) {
        auto* window = new TFehler(parentWidget() ? parentWidget() : this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->showLines(hints);
    }
    // run_ is replaced only on success, so a failed run keeps the previous result and its enabled
    // buttons.
    run_ = std::move(run);
    if (!storeVatReturnOfCompany(sessionReportValues(), state_, *run_, options(), &error))
        ui_.warning(error);
    showResult();
    fill();
    printButton_->setEnabled(true);
    elster_->setEnabled(true);
    return true;
}

void TUSt_Voranmeldung::showResult()
{
    const Amount payable = run_->result.payable;
    // The amount is rounded to two places before display; a negative payable, such as -120.50,
    // shows in red.
    result_->setText(QStringLiteral("Umsatzsteuerüberschuß : ") + amountText(2, payable.round(2).toDouble()));
    QPalette p = result_->palette();
    p.setColor(QPalette::WindowText, payable < Amount() ? QColor(Qt::red)
                                                          : palette().color(QPalette::Inactive, QPalette::Text));
    result_->setPalette(p);
}

void TUSt_Voranmeldung::fillText()
{
    text_->setPlainText(vatReturnText(sessionReportValues(), state_.Programmverzeichnis));
}

QImage TUSt_Voranmeldung::pageImage(ReportJob& engine)
{
    // Only the first page of each engine is used; an engine without pages gives an empty image.
    return engine.pageCount() < 1 ? QImage() : reportPageImage(engine.page(0), engine.project().page, kPageDpi);
}

void TUSt_Voranmeldung::fill()
{
    fillText();
    const VatFormFiles files = vatFormFiles(state_.Programmverzeichnis, run_->period.year);
    QString error;
    const auto engines = runVatForms(reportContextOf(state_), files, &error);
    // Exactly two engines are required, front then back; any other outcome leaves both images
    // empty.
    front_ = engines && engines->size() == 2 ? pageImage(*engines->at(0)) : QImage();
    back_ = engines && engines->size() == 2 ? pageImage(*engines->at(1)) : QImage();
    // Both images are dropped if either one is missing, so showPage never offers a single form
    // page.
    if (front_.isNull() || back_.isNull()) {
        // Without the form the text stands alone.
        front_ = back_ = QImage();
        if (!error.isEmpty())
            ui_.warning(error);
        showPage(textPage_);
        return;
    }
    frontPicture_->setPixmap(QPixmap::fromImage(front_));
    frontPicture_->adjustSize();
    backPicture_->setPixmap(QPixmap::fromImage(back_));
    backPicture_->adjustSize();
    showPage(frontPage_);
}

void TUSt_Voranmeldung::print()
{
    if (!run_)
        return;
    const VatFormFiles files = vatFormFiles(state_.Programmverzeichnis, run_->period.year);
    const ReportContext context = reportContextOf(state_);
    TDruckerausgabe front(context, ui_, printkind::VatReturn, files.page1, std::nullopt, this);
    // A file chooser, if one is set, is given to both print dialogs.
    if (chooseFile_)
        front.setFileChooser(chooseFile_);
    front.setReportTitle(QStringLiteral("Umsatzsteuer-Voranmeldung"));
    // To a file the return is one document of both pages; only a printer
    // needs the sheet turned over for the back.
    front.setPdfWriter([context, files](const QString& file, QString* error) {
        return writeVatFormPdf(context, files, file, error).has_value();
    });
    front.exec();
    const auto destination = front.chosenDestination();
    // A cancelled dialog, or PDF output, ends here; the PDF writer has already produced both
    // pages.
    if (!destination || *destination == PrintDestination::Pdf)
        return;
    Question turn;
    turn.kind = Question::Kind::Information;
    turn.caption = QStringLiteral("Drucken");
    turn.text = QStringLiteral("Bitte wenden Sie das Formular und\nlegen Sie die Rückseite in den Drucker!");
    turn.buttons = {QStringLiteral("&Drucken"), QStringLiteral("&Abbruch")};
    turn.defaultButton = 0;
    turn.cancelButton = 1;
    // Any answer other than "&Drucken" skips the back page.
    if (ui_.ask(turn) != 0)
        return;
    QString error;
    // The back page goes to the printer the front page went to.
    if (!copyPrinterSetup(files.page1, files.page2, state_.Programmverzeichnis, &error)) {
        ui_.warning(error);
        return;
    }
    // The back project is looked up by page2's file name in the program directory and runs on the
    // destination chosen for the front.
    TDruckerausgabe back(context, ui_, printkind::VatReturn,
                         reportProjectPath(state_.Programmverzeichnis, QFileInfo(files.page2).fileName()),
                         std::nullopt, this);
    if (chooseFile_)
        back.setFileChooser(chooseFile_);
    back.run(*destination);
}

QString TUSt_Voranmeldung::companyField(const char* name) const
{
    // The company record is read anew on each call; an unknown company gives an empty field.
    const std::optional<QSqlRecord> company = findCompany(state_.Programmverzeichnis, state_.AktMandant);
    return company ? company->value(QLatin1String(name)).toString() : QString();
}

bool TUSt_Voranmeldung::openElster()
{
    if (!run_)
        return false;
    // The company as it stands now: the user may just have mended it.
    const CompanySetupPage missing = requireTaxOfficeNumber(ui_, companyField("F_Finanznr"));
    // If the tax office number is missing, the signal names the setup page to open, and Elster is
    // not opened.
    if (missing != CompanySetupPage::None) {
        Q_EMIT companySetupRequested(missing);
        return false;
    }
    PreReturnChoices choices;
    choices.corrected = corrected_->isChecked();
    choices.documentsSeparately = documents_->isChecked();
    // The stored Steuernummer is converted to the form the filing shows before it reaches
    // TFM_Elster, which starts on the pre-return page.
    auto* elster = new TFM_Elster(state_, ui_, settingsStore_, taxNumberForFiling(companyField("Steuernummer")),
                                  TFM_Elster::Start::PreReturn, this);
    elster->setPreReturn(*run_, choices);
    elster->show();
    return true;
}

} // namespace kx::gui
