#pragma once
#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace kx::test {

// The mnemonic of a caption ("Ab&bruch" -> "b"); empty without one ("&&" is
// an ampersand).
inline QString acceleratorOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

// The accelerators that the buttons and labels a window shows at once use
// more than once, each with the captions that share it ("a: &Anlegen,
// &Abbruch"). Alt+letter must reach one control.
inline QStringList clashingAccelerators(QWidget* window)
{
    QHash<QString, QStringList> captions;
    const auto add = [&](QWidget* w, const QString& caption) {
        if (w->isVisibleTo(window))
            if (const QString key = acceleratorOf(caption); !key.isEmpty())
                captions[key].append(caption);
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        add(b, b->text());
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy())
            add(l, l->text());
    QStringList clashes;
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (it->size() > 1)
            clashes.append(it.key() + QStringLiteral(": ") + it->join(QStringLiteral(", ")));
    clashes.sort();
    return clashes;
}

} // namespace kx::test
