/*
 * Draws the generated icon of an action. It fills a rounded tile with a gradient of a colour
 * chosen by the prefix of the action's name, outlines it in a darker shade, and writes a sign of
 * up to two letters taken from the caption in white. The icon holds one such pixmap at each of 16,
 * 24 and 32 pixels.
 */
#include "actionicons.h"

#include "actiontable.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kx::gui {

namespace {
// Colours by area of work, so that related actions look related.
QColor tileColour(const QString& name)
{
    struct Area {
        const char* prefix;
        QColor colour;
    };
    static const Area areas[] = {
        {"Action_Grafik", QColor(0x8e, 0x44, 0xad)},  {"Action_Saldenliste", QColor(0x1f, 0x6f, 0xb2)},
        {"Action_Auszug", QColor(0x1f, 0x6f, 0xb2)},  {"Action_Kontenjournal", QColor(0x1f, 0x6f, 0xb2)},
        {"Action_Buchungsjournal", QColor(0x1f, 0x6f, 0xb2)}, {"Action_Stapel", QColor(0x21, 0x8c, 0x4a)},
        {"Action_Dialog", QColor(0x21, 0x8c, 0x4a)},  {"Action_Kassenbuch", QColor(0x21, 0x8c, 0x4a)},
        {"Action_OP", QColor(0xc0, 0x6a, 0x0e)},      {"Action_Ueberweisung", QColor(0xb0, 0x3a, 0x2e)},
        {"Action_Lastschrift", QColor(0xb0, 0x3a, 0x2e)}, {"Action_Bilanz", QColor(0x15, 0x5a, 0x8a)},
        {"Action_BWA", QColor(0x15, 0x5a, 0x8a)},     {"Action_EAR", QColor(0x15, 0x5a, 0x8a)},
        {"Action_UST", QColor(0x9c, 0x27, 0x3b)},     {"Action_ZMMeldung", QColor(0x9c, 0x27, 0x3b)},
    };
    // The first entry whose prefix matches wins; names that match no prefix get the default colour
    // below.
    for (const Area& a : areas)
        if (name.startsWith(QLatin1String(a.prefix)))
            return a.colour;
    return QColor(0x4a, 0x5a, 0x6a);
}

// The sign is the upper-cased first letters of the first two words that begin with a letter. A
// single letter is followed by the next letter of the caption, in lower case. For example,
// "&Kontoauszüge" gives "K" and then "o", so "Ko"; "&Salden ins nächste Jahr buchen" gives "SI". A
// caption with no letters gives an empty sign.
QString signOf(const QString& caption)
{
    QString sign;
    const QStringList words = plainCaption(caption).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        const QChar c = w.at(0);
        if (c.isLetter() && sign.size() < 2)
            sign += c.toUpper();
    }
    if (sign.size() == 1) {
        for (const QChar c : plainCaption(caption).mid(1)) {
            if (c.isLetter()) {
                sign += c.toLower();
                break;
            }
        }
    }
    return sign;
}
} // namespace

QIcon actionIcon(const QString& actionName, const QString& caption)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        // The half-pixel inset puts the one-pixel outline on pixel centres. The corner radius is a
        // fifth of the size.
        tile.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        const QColor c = tileColour(actionName);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, c.lighter(135));
        g.setColorAt(1, c);
        p.fillPath(tile, g);
        p.setPen(c.darker(140));
        p.drawPath(tile);
        QFont f = p.font();
        f.setBold(true);
        // The text is 9/20 of the tile size, but at least 7 pixels: 16 gives 7, 24 gives 10 and 32
        // gives 14.
        f.setPixelSize(qMax(7, size * 9 / 20));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, signOf(caption));
        // The painter is ended before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace kx::gui
