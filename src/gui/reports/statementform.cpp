/*
 * Provides the widget the statement windows build on: an option row for depth, account choice and
 * currency, start and print buttons, a bold total, and the statement text in a read-only
 * fixed-pitch view. Subclasses implement evaluate() and print(). They get data from compute(),
 * show it with showLines(), keep it in data_ and print it with printStatement(). compute() writes
 * the program-wide report values in the context, which the print job later reads through
 * reportContext(). showLines() records the options of the shown result, so a print uses those
 * options even if the window has changed since.
 */
#include "statementform.h"

#include "books/companystate.h"
#include "common/errorlist.h"
#include "common/userquestions.h"
#include "posting/postingsettings.h"
#include "reportdata/printkinds.h"
#include "reports/statementrun.h"
#include "common/waitingwindow.h"
#include "reports/yearruns.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace kx::gui {

StatementForm::StatementForm(const StatementWindowsContext& context, const QString& objectName, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(objectName);
    // The window deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    main_ = new QVBoxLayout(this);
    // The option boxes and the buttons wrap to a second row in a narrow window.
    optionsRow_ = new FlowLayout;
    main_->addLayout(optionsRow_);

    auto* depthBox = new QGroupBox(QStringLiteral("Gliederung"), this);
    auto* depthLayout = new QVBoxLayout(depthBox);
    depth3_ = new QRadioButton(QStringLiteral("3 Ebenen darstellen (feine Unterteilung)"), depthBox);
    depth2_ = new QRadioButton(QStringLiteral("2 Ebenen darstellen (mittlere Unterteilung)"), depthBox);
    depth1_ = new QRadioButton(QStringLiteral("nur 1 Ebene darstellen (grobe Unterteilung)"), depthBox);
    depth3_->setObjectName(QStringLiteral("RB_Ebene3"));
    depth2_->setObjectName(QStringLiteral("RB_Ebene2"));
    depth1_->setObjectName(QStringLiteral("RB_Ebene1"));
    // The starting state is the finest depth with only posted accounts.
    depth3_->setChecked(true);
    for (QRadioButton* r : {depth3_, depth2_, depth1_}) {
        depthLayout->addWidget(r);
        // toggled fires for the button turning off as well as the one turning on, so only the one
        // turning on triggers a single update.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                depthChanged();
        });
    }
    optionsRow_->addWidget(depthBox);

    auto* accountsBox = new QGroupBox(QStringLiteral("Konten"), this);
    auto* accountsLayout = new QVBoxLayout(accountsBox);
    allAccounts_ = new QRadioButton(QStringLiteral("alle Konten ausgeben"), accountsBox);
    postedAccounts_ = new QRadioButton(QStringLiteral("nur bebuchte Konten ausgeben"), accountsBox);
    allAccounts_->setObjectName(QStringLiteral("RB_AlleKonten"));
    postedAccounts_->setObjectName(QStringLiteral("RB_BebuchteKonten"));
    postedAccounts_->setChecked(true);
    // Both can be cleared (depth 1 and 2), so the group keeps them apart.
    auto* accountGroup = new QButtonGroup(this);
    accountGroup->addButton(allAccounts_);
    accountGroup->addButton(postedAccounts_);
    accountsLayout->addWidget(allAccounts_);
    accountsLayout->addWidget(postedAccounts_);
    // The option converts into the company's other currency and says which,
    // as every evaluation window names it.
    euro_ = new QCheckBox(QStringLiteral("Auswertung in Euro"), accountsBox);
    euro_->setObjectName(QStringLiteral("CB_Euro"));
    {
        QString ignored; // without settings the evaluation reports the fault
        // If the settings can be read, the label names the company's other currency; otherwise it
        // keeps its default text.
        if (const auto settings = readPostingSettings(context_.state, &ignored))
            euro_->setText(evaluationText(settings->currencyShortName(settings->otherCurrency)));
    }
    accountsLayout->addWidget(euro_);
    optionsRow_->addWidget(accountsBox);

    auto* buttonColumn = new QWidget(this);
    auto* buttons = new QVBoxLayout(buttonColumn);
    buttons->setContentsMargins(0, 0, 0, 0);
    evaluate_ = new QPushButton(QStringLiteral("&Auswertung starten"), this);
    evaluate_->setObjectName(QStringLiteral("BB_Auswertung"));
    print_ = new QPushButton(this);
    print_->setObjectName(QStringLiteral("BB_Drucken"));
    // Printing stays disabled until showLines has shown a result.
    print_->setEnabled(false);
    buttons->addWidget(evaluate_);
    buttons->addWidget(print_);
    buttons->addStretch();
    optionsRow_->addWidget(buttonColumn);

    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("LB_Summe"));
    QFont bold = total_->font();
    bold.setBold(true);
    total_->setFont(bold);
    main_->addWidget(total_);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    // If Courier New is not available as a fixed-pitch font, the system's fixed font is used, so
    // the text columns stay aligned.
    if (!QFontInfo(fixed).fixedPitch())
        fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    memo_->setFont(fixed);
    main_->addWidget(memo_, 1);

    connect(evaluate_, &QPushButton::clicked, this, [this] { evaluate(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    setTabOrder(depth3_, depth2_);
    setTabOrder(depth2_, depth1_);
    setTabOrder(depth1_, postedAccounts_);
    setTabOrder(postedAccounts_, euro_);
    setTabOrder(euro_, evaluate_);
    setTabOrder(evaluate_, print_);
    setTabOrder(print_, memo_);
    resize(960, 700);
}

// Below depth 3 the account choice has no effect, since options() ignores it, so both buttons are
// cleared and disabled. An exclusive group will not uncheck its checked button, so exclusivity is
// off while they are cleared. On the way back to depth 3, "posted accounts" is checked again if
// neither is.
void StatementForm::depthChanged()
{
    const bool fine = depth3_->isChecked();
    auto* group = allAccounts_->group();
    if (!fine) {
        group->setExclusive(false);
        allAccounts_->setChecked(false);
        postedAccounts_->setChecked(false);
        group->setExclusive(true);
    } else if (!allAccounts_->isChecked() && !postedAccounts_->isChecked()) {
        postedAccounts_->setChecked(true);
    }
    allAccounts_->setEnabled(fine);
    postedAccounts_->setEnabled(fine);
}

StatementOptions StatementForm::options() const
{
    StatementOptions o;
    // For example, with depth 2 checked the depth is 2; when neither 3 nor 2 is checked it is 1.
    o.depth = depth3_->isChecked() ? 3 : depth2_->isChecked() ? 2 : 1;
    // The account choice counts only at depth 3.
    o.allAccounts = o.depth == 3 && allAccounts_->isChecked();
    return o;
}

// Conversion is used only with the euro option, which also picks the other currency instead of the
// book currency. currency_ and the report values change before the run starts, so they change even
// when the run fails or is cancelled.
std::optional<StatementData> StatementForm::compute(const std::optional<DateRange>& period, const QString& periodText)
{
    const CompanyState& s = context_.state;
    QString error;
    const auto settings = readPostingSettings(s, &error);
    if (!settings) {
        context_.ui.error(error);
        return std::nullopt;
    }
    std::optional<PeriodConversion> convert;
    if (euro_->isChecked())
        convert = PeriodConversion{settings->currencies, settings->euroCurrency, settings->bookCurrency,
                                   settings->otherCurrency};
    const Currency* currency =
        settings->currencies.find(euro_->isChecked() ? settings->otherCurrency : settings->bookCurrency);
    // An unknown currency leaves the currency name empty.
    currency_ = currency ? currency->kurzbezeichnung : QString();

    ReportValues& values = context_.values;
    values.period = periodText;
    values.evaluation = evaluationText(currency_);
    values.euro = euro_->isChecked();
    if (!readCompanyValues(s.Programmverzeichnis, s.AktMandant, values.company, &error)) {
        context_.ui.error(error);
        return std::nullopt;
    }

    StatementData data;
    ErrorList hints;
    TWarten waiting(this);
    waiting.setCancellable(true);
    waiting.start(QStringLiteral("Kontosalden werden berechnet ..."));
    StatementBalances request;
    request.period = period;
    request.receivablesCollective = s.SammelkontoForderungen;
    request.payablesCollective = s.SammelkontoVerbindlichkeiten;
    // The pointer refers to the local conversion, which lives only until compute returns.
    request.convert = convert ? &*convert : nullptr;
    const bool done = prepareStatementOfYear(s.Jahrverzeichnis, request, data, hints, waiting, &error);
    waiting.finish();
    // Period hints are shown even when the run itself failed or was stopped.
    if (hasPeriodFindings(hints))
        context_.ui.inform(Question::Kind::Warning, QStringLiteral("Hinweisfenster"), hints.lines().join('\n'));
    if (!done) {
        // An empty error means the user stopped the run, so nothing is reported.
        if (!error.isEmpty())
            context_.ui.error(error);
        return std::nullopt;
    }
    return data;
}

void StatementForm::showLines(const QStringList& lines)
{
    lines_ = lines;
    // The options at display time are what printStatement uses, not the controls' later state.
    shownOptions_ = options();
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
    print_->setEnabled(true);
}

ReportContext StatementForm::reportContext() const
{
    ReportContext report = reportContextOf(context_.state);
    // The report reads the values that compute filled into the context.
    report.values = &context_.values;
    return report;
}

void StatementForm::printStatement(StatementReportKind kind)
{
    // Nothing is printed until a subclass has stored data_.
    if (!data_)
        return;
    StatementReportRequest request{kind, period_, options()};
    const ReportContext report = reportContext();
    // The options as they were evaluated: the window may have been changed since.
    request.options = shownOptions_;
    // The builder gets its own shared copy of the data, so a later evaluation that replaces data_
    // does not change a job built afterwards.
    auto data = std::make_shared<const StatementData>(*data_);
    context_.print(this, printkind::Company, kStatementReportProject, [report, data, request](QString* error) {
        return buildStatementReportJob(report, *data, request, error);
    });
}

QString StatementForm::totalText(Amount amount) const
{
    // The currency is the one of the last compute() call, which may be empty if it was not found.
    return statementline::amountText(amount) + QLatin1Char(' ') + currency_;
}

} // namespace kx::gui
