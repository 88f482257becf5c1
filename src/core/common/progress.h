#pragma once
#include <QString>

namespace kx {

// The waiting windows of long runs: a caption, a headline, an action line and
// a bar. The GUI shows it and lets the window system repaint; cancelled()
// reports the "Abbruch" button where a run offers it.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setCaption(const QString&) {}
    virtual void setHeadline(const QString&) {}
    virtual void setAction(const QString&) {}
    virtual void setPercent(int) {}
    virtual void setStep(qint64 current, qint64 total);
    virtual bool cancelled() const { return false; }
};

// Shows nothing; for the CLI without a terminal and for tests.
class NullProgress final : public Progress {};

inline void Progress::setStep(qint64 current, qint64 total)
{
    setAction(QString::number(current) + QStringLiteral(" von ") + QString::number(total));
    setPercent(total > 0 ? int(current * 100 / total) : 0);
}

} // namespace kx
