/*
 * Turns a series of amounts into a Qt Charts chart of one of four kinds, and paints a chart into
 * an image without showing a window. buildChart gives every chart the same title, legend and
 * German number format and finds the value range. It then builds either a pie, which has no axes,
 * or a category axis with a value axis carrying bars, a line or an area. renderChart lends the
 * chart to a temporary scene so it can lay itself out for the requested size, then takes it back;
 * the caller keeps ownership throughout.
 */
#include "chartbuilder.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kx::gui {

namespace {

// Amounts are rounded to two decimals before they become doubles, so the plotted points and the
// axis range match the cents shown in labels.
double drawn(const Amount& a)
{
    return a.round(2).toDouble();
}

} // namespace

// Only these exact lowercase names match; "Line" or an empty name gives nothing.
std::optional<ChartType> chartTypeByName(const QString& name)
{
    if (name == QLatin1String("line"))
        return ChartType::Line;
    if (name == QLatin1String("bar"))
        return ChartType::Bar;
    if (name == QLatin1String("area"))
        return ChartType::Area;
    if (name == QLatin1String("pie"))
        return ChartType::Pie;
    return std::nullopt;
}

QChart* buildChart(const ChartSeries& s, ChartType type)
{
    auto* c = new QChart;
    // The chart title is rich text, so "<br>" puts the subtitle on a second line.
    c->setTitle(s.subtitle.isEmpty() ? s.title : s.title + QStringLiteral("<br>") + s.subtitle);
    QFont titleFont = c->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleFont.setBold(true);
    c->setTitleFont(titleFont);
    c->legend()->setAlignment(Qt::AlignBottom);
    const QLocale german(QLocale::German, QLocale::Germany);
    c->setLocale(german);
    c->setLocalizeNumbers(true);

    // Both bounds start at zero, so the range always contains zero. For example, values 5 and 8
    // give low 0 and high 8.
    double low = 0, high = 0;
    for (const Amount& v : s.values) {
        low = std::min(low, drawn(v));
        high = std::max(high, drawn(v));
    }

    if (type == ChartType::Pie) {
        auto* pie = new QPieSeries;
        pie->setName(s.name);
        // A pie shows shares: every value by its size, its sign in the label.
        for (int i = 0; i < s.values.size(); ++i) {
            const double v = drawn(s.values[i]);
            // Zero values are skipped because a slice of size zero shows nothing.
            if (v == 0)
                continue;
            // A missing label becomes an empty name. For example, -250 makes a slice of size 250
            // labelled ": -250,00" when there is no label.
            QPieSlice* slice = pie->append(s.labels.value(i) + QStringLiteral(": ") + german.toString(v, 'f', 2),
                                           std::abs(v));
            slice->setLabelVisible(true);
        }
        c->addSeries(pie);
        c->legend()->setVisible(false);
        return c;
    }

    // Line and area points use the value's index as x, so the i-th label marks the i-th point.
    auto* x = new QBarCategoryAxis;
    x->append(s.labels);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    if (type == ChartType::Bar) {
        auto* set = new QBarSet(s.name);
        for (const Amount& v : s.values)
            set->append(drawn(v));
        auto* bars = new QBarSeries;
        bars->setName(s.name);
        bars->append(set);
        c->addSeries(bars);
        bars->attachAxis(x);
        bars->attachAxis(y);
    } else {
        auto* upper = new QLineSeries;
        upper->setName(s.name);
        for (int i = 0; i < s.values.size(); ++i)
            upper->append(i, drawn(s.values[i]));
        if (type == ChartType::Line) {
            upper->setPointsVisible(true);
            c->addSeries(upper);
            upper->attachAxis(x);
            upper->attachAxis(y);
        } else {
            // The area fills between the values and a zero baseline, so negative values fill below
            // the axis.
            auto* lower = new QLineSeries;
            for (int i = 0; i < s.values.size(); ++i)
                lower->append(i, 0);
            auto* area = new QAreaSeries(upper, lower);
            area->setName(s.name);
            area->setOpacity(0.7);
            c->addSeries(area);
            area->attachAxis(x);
            area->attachAxis(y);
        }
    }
    // Room above and below, and zero always on the axis.
    const double span = high - low;
    // For example, low 0 and high 8 give a span of 8 and a range of -0.4 to 8.4 before rounding to
    // nice numbers. If every value is zero, the range is 0 to 1, so the axis is not empty.
    y->setRange(low - span * 0.05, high + (span == 0 ? 1 : span * 0.05));
    y->applyNiceNumbers();
    return c;
}

QImage renderChart(QChart& chart, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The chart is a graphics widget: it lays itself out only inside a scene.
    // The scene borrows it and gives it back before it goes.
    QGraphicsScene scene;
    // The scene deletes the items it still holds when it is destroyed, which is why the chart is
    // removed again at the end.
    scene.addItem(&chart);
    chart.setPos(0, 0);
    chart.resize(size);
    if (chart.layout())
        chart.layout()->activate();
    // Posted events are delivered here so the layout requests caused by the resize take effect
    // before painting.
    QCoreApplication::sendPostedEvents();
    const QRectF area(QPointF(0, 0), QSizeF(size));
    scene.setSceneRect(area);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The same rectangle serves as source and target, so the scene is painted one to one onto the
    // image.
    scene.render(&painter, area, area);
    painter.end();
    scene.removeItem(&chart);
    return image;
}

} // namespace kx::gui
