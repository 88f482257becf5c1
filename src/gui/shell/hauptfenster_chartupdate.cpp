/*
 * Main-window handler that lets the user pick a delivered chart of accounts and applies it to the
 * open year. It reads the company's stored chart name, shows the chooser, detaches the account
 * manager from its database, runs the update behind a waiting window and then reshows the year's
 * accounts.
 */
#include "hauptfenster.h"

#include "accountmanager.h"
#include "books/chartsources.h"
#include "books/chartupdate.h"
#include "books/companies.h"
#include "books/datasession.h"
#include "books/tkontenrahmenupdate.h"
#include "common/waitingwindow.h"

#include <QDir>
#include <QSqlRecord>

namespace kx::gui {

// Brings the open year's accounts, VAT keys and classification up to the
// delivered chart the company was created with.
void THauptfenster::Action_KontenrahmenAktuellExecute()
{
    if (!state().hasOpenYear())
        return;
    const QString p = state().Programmverzeichnis;
    const auto company = findCompany(p, state().AktMandant);
    // A missing company record gives an empty chart name; the chooser still opens, after the
    // warning below.
    const QString chart = company ? company->value(QStringLiteral("Kontenrahmen")).toString() : QString();
    TKontenrahmenupdate window(chartSources(p), chart, this);
    if (chart.isEmpty())
        warnChartUnknown(ui_);
    if (window.exec() != QDialog::Accepted)
        return;
    // The account manager is detached before updateChart works on the year directory;
    // showYearAccounts at the end shows the result.
    accountManager_->setDatabase(nullptr);
    TWarten_Neu waiting(this);
    // The source directory comes from the program directory, the chart picked in the dialog and
    // the open year, with the start_jahr folder under the program directory passed beside it.
    updateChart(chartDirectoryFor(p, window.chosenChart(), state().AktJahr), QDir(p).filePath(QStringLiteral("start_jahr")),
                state().Jahrverzeichnis, ui_, waiting);
    waiting.finish();
    showYearAccounts();
}

} // namespace kx::gui
