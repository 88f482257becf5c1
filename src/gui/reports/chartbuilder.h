#pragma once
#include "reports/chartseries.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

class QChart;

namespace kx::gui {

// The drawings the chart window offers, in the order of its type list.
enum class ChartType { Line, Bar, Area, Pie };

// "line", "bar", "area", "pie" as the command line names them.
std::optional<ChartType> chartTypeByName(const QString& name);

// A chart of the series: title (and subtitle) above, legend below, German
// number format; the pie shows every non-zero value by its size with its
// sign in the label. The caller owns the chart.
QChart* buildChart(const ChartSeries& series, ChartType type);

// Paints the chart on a white picture of the given size without showing
// anything (works on the offscreen platform). Needs a QApplication, since
// Qt Charts draws with graphics widgets. The chart is laid out anew for the
// size and stays with the caller.
QImage renderChart(QChart& chart, const QSize& size);

} // namespace kx::gui
