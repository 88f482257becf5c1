#pragma once
// What the parts of the posting window (tbuchen*.cpp) share; not for other windows.
#include "postingwindowlinks.h"
#include "posting/entrymask.h"

#include <QDate>
#include <QLabel>
#include <QString>

namespace kx::gui::tbuchen_parts {

// The program's last stored entry, shared by every posting window.
inline LastEntry& lastEntry()
{
    static LastEntry entry;
    return entry;
}

inline QString placementSection(int mode)
{
    switch (mode) {
    case TBuchen::Dialog:
        return QStringLiteral("WINPOS\\DIALOGBUCHEN");
    case TBuchen::CashBook:
        return QStringLiteral("WINPOS\\EABUCHEN");
    default:
        return QStringLiteral("WINPOS\\STAPELBUCHEN");
    }
}

inline QLabel* namedLabel(const QString& name, const QString& text = {}, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

template <class W> W* named(W* w, const QString& name, const QString& hint = {})
{
    w->setObjectName(name);
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

// The check's window actions through the window's links; without a link
// the engine's default (no assistant, the item as prepared).
class LinkedHooks final : public PostingHooks {
public:
    LinkedHooks(const PostingWindowLinks& links, QWidget* parent) : links_(links), parent_(parent) {}
    void createAccount(qint64 number) override
    {
        if (links_.createAccount)
            links_.createAccount(parent_, number);
    }
    std::optional<OpenItem> confirmOpenItem(const OpenItem& draft) override
    {
        return links_.confirmOpenItem ? links_.confirmOpenItem(parent_, draft) : PostingHooks::confirmOpenItem(draft);
    }

private:
    const PostingWindowLinks& links_;
    QWidget* parent_;
};

inline QString displayDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace kx::gui::tbuchen_parts
