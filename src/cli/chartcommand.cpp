/*
 * Implements chart. It checks kind, view, account, type and png, then builds one ChartSeries. For
 * saldo, forderungen and verbindlichkeiten the series comes from one account's monthly figures;
 * for gv, einnahmen and ausgaben it comes from the year's profit-and-loss figures. printSeries
 * writes the series as JSON points or as a record. With --png, drawSeries instead renders it
 * through the chart builder into a PNG file and reports its size and path.
 */
#include "context.h"

#include "common/errorlist.h"
#include "common/numbers.h"
#include "posting/postingsettings.h"
#include "reports/chartseries.h"
#include "reports/yearruns.h"

#include "chartbuilder.h"

#include <QApplication>
#include <QChart>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <memory>

namespace kx::cli {

namespace {

// The picture's size: room for twelve labelled months and a readable title.
const QSize kPictureSize(1200, 800);

// The chart type, its name as typed (reported back in the record) and the optional PNG path.
struct Drawing {
    gui::ChartType type = gui::ChartType::Bar; // the window's first choice
    QString typeName = QStringLiteral("bar");
    std::optional<QString> png;
};

// Called only when d.png is set.
int drawSeries(Context& c, const ChartSeries& s, const Drawing& d)
{
    // Qt Charts paints with graphics widgets, which need the widget
    // application main() makes for chart --png; without it the drawing would
    // abort the program.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return c.fail(DataError, QStringLiteral("Die Grafik kann ohne grafische Anwendung nicht gezeichnet werden."));
    // The chart is owned here and freed when the function returns.
    const std::unique_ptr<QChart> chart(gui::buildChart(s, d.type));
    const QImage picture = gui::renderChart(*chart, kPictureSize);
    QImageWriter writer(*d.png, "PNG");
    if (!writer.write(picture))
        return c.fail(DataError, QStringLiteral("Die Grafik konnte nicht gespeichert werden: %1 (%2)")
                                     .arg(*d.png, writer.errorString()));
    // The path is reported as an absolute path, whatever was typed.
    c.out().record({{QStringLiteral("Titel"), s.title},
                    {QStringLiteral("Diagrammart"), d.typeName},
                    {QStringLiteral("Breite"), picture.width()},
                    {QStringLiteral("Hoehe"), picture.height()},
                    {QStringLiteral("Ausgabe"), QFileInfo(*d.png).absoluteFilePath()}});
    return Success;
}

int printSeries(Context& c, const ChartSeries& s, const Drawing& d)
{
    if (d.png)
        return drawSeries(c, s, d);
    if (c.out().json()) {
        QJsonArray points;
        for (int i = 0; i < s.values.size(); ++i)
            points.append(QJsonObject{{QStringLiteral("Bezeichnung"), s.labels.value(i)},
                                      {QStringLiteral("Betrag"), jsonAmount(s.values[i])}});
        printJson(QJsonObject{{QStringLiteral("Titel"), s.title},
                              {QStringLiteral("Untertitel"), s.subtitle},
                              {QStringLiteral("Reihe"), s.name},
                              {QStringLiteral("Punkte"), points}});
        return Success;
    }
    Fields fields{{QStringLiteral("Titel"), s.title}};
    if (!s.subtitle.isEmpty())
        fields.append({QStringLiteral("Untertitel"), s.subtitle});
    for (int i = 0; i < s.values.size(); ++i)
        fields.append({s.labels.value(i), s.values[i].round(2).toDouble()});
    c.out().record(fields);
    return Success;
}

// chart --kind saldo|gv|einnahmen|ausgaben|forderungen|verbindlichkeiten [--account N] [--view gesamt|monat|jahr]
//       [--type line|bar|area|pie] [--png FILE]
int chart(Context& c)
{
    if (c.line().words.size() != 1)
        return c.fail(Usage, QStringLiteral("chart erwartet keine weiteren Wörter."));
    // A missing --kind becomes an empty string, which the check below refuses.
    const QString kind = c.option(QStringLiteral("kind")).value_or(QString());
    static const QStringList kinds = {QStringLiteral("saldo"),     QStringLiteral("gv"),
                                      QStringLiteral("einnahmen"), QStringLiteral("ausgaben"),
                                      QStringLiteral("forderungen"), QStringLiteral("verbindlichkeiten")};
    if (!kinds.contains(kind))
        return c.fail(Usage, QStringLiteral("--kind erwartet saldo, gv, einnahmen, ausgaben, forderungen oder "
                                            "verbindlichkeiten."));
    const bool accountChart = kind == QLatin1String("saldo") || kind == QLatin1String("forderungen")
                              || kind == QLatin1String("verbindlichkeiten");
    // The default view is "gesamt" for account charts and "jahr" otherwise.
    const QString view = c.option(QStringLiteral("view")).value_or(accountChart ? QStringLiteral("gesamt")
                                                                                 : QStringLiteral("jahr"));
    if (accountChart ? view != QLatin1String("gesamt") && view != QLatin1String("monat")
                     : view != QLatin1String("jahr") && view != QLatin1String("monat"))
        return c.fail(Usage, accountChart ? QStringLiteral("--view erwartet gesamt oder monat: ") + view
                                          : QStringLiteral("--view erwartet jahr oder monat: ") + view);
    std::optional<qint64> account;
    if (const auto text = c.option(QStringLiteral("account"))) {
        // Zero and negative numbers are refused as well as non-numbers.
        account = parseInteger(*text);
        if (!account || *account <= 0)
            return c.fail(Usage, QStringLiteral("--account erwartet eine Kontonummer: ") + *text);
    }
    if (kind == QLatin1String("saldo") && !account)
        return c.fail(Usage, QStringLiteral("wählen Sie ein Konto aus (--account)"));
    // forderungen and verbindlichkeiten take the client's collective account, so --account applies
    // only to saldo.
    if (account && kind != QLatin1String("saldo"))
        return c.fail(Usage, QStringLiteral("--account gilt nur für --kind saldo."));
    Drawing drawing;
    if (const auto type = c.option(QStringLiteral("type"))) {
        const auto known = gui::chartTypeByName(*type);
        if (!known)
            return c.fail(Usage, QStringLiteral("--type erwartet line, bar, area oder pie: ") + *type);
        drawing.type = *known;
        drawing.typeName = *type;
    }
    drawing.png = c.option(QStringLiteral("png"));
    // An empty --png is refused before anything is computed.
    if (drawing.png && drawing.png->isEmpty())
        return c.fail(Usage, QStringLiteral("--png erwartet eine Datei."));
    if (const int rc = c.rejectUnusedOptions(); rc != Success)
        return rc;
    if (const int rc = c.openCurrentYear(); rc != Success)
        return rc;

    const qint64 receivables = c.state().SammelkontoForderungen;
    const qint64 payables = c.state().SammelkontoVerbindlichkeiten;
    // The chart window's calls: each opens its own read-only connection.
    const QString yearDir = c.state().Jahrverzeichnis;
    QString error;
    if (accountChart) {
        // For saldo the chosen account; otherwise the receivables or payables collective account.
        const qint64 n = kind == QLatin1String("saldo") ? *account
                         : kind == QLatin1String("forderungen") ? receivables
                                                                : payables;
        // A collective account number of 0 means none is set for the client.
        if (n == 0)
            return c.fail(Refused, QStringLiteral("Für diesen Mandanten ist kein Sammelkonto eingetragen."));
        const auto months = readAccountMonthsOfYear(yearDir, n, receivables, payables, &error);
        if (!months)
            return c.fail(DataError, error);
        // The read can succeed and still find no such account.
        if (!months->found)
            return c.fail(Refused, QStringLiteral("unbekanntes Konto: ") + QString::number(n));
        return printSeries(c, accountSeries(*months, view == QLatin1String("gesamt")), drawing);
    }
    const auto settings = readPostingSettings(c.state(), &error);
    if (!settings)
        return c.fail(DataError, error);
    ErrorList hints;
    // The fiscal year comes from the posting settings.
    const auto figures = readProfitAndLossOfYear(yearDir, settings->fiscalYear, receivables, payables, hints, &error);
    if (!figures)
        return c.fail(DataError, error);
    if (!hints.isEmpty())
        c.ui().showHints(hints);
    // The year view does not depend on kind, so gv, einnahmen and ausgaben give the same year
    // series.
    if (view == QLatin1String("jahr"))
        return printSeries(c, yearFiguresSeries(figures->year), drawing);
    // gv maps to the profit series.
    const MonthlyFigure figure = kind == QLatin1String("einnahmen")  ? MonthlyFigure::Revenue
                                 : kind == QLatin1String("ausgaben") ? MonthlyFigure::Expense
                                                                     : MonthlyFigure::Profit;
    return printSeries(c, monthlySeries(*figures, figure), drawing);
}

} // namespace

int runChart(Context& c)
{
    return chart(c);
}

} // namespace kx::cli
