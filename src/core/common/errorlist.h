#pragma once
#include <QStringList>

namespace kx {

// Findings collected during a long run and shown together at its end
// in the "Hinweisfenster".
class ErrorList {
public:
    void add(const QString& line) { lines_.append(line); }
    void clear() { lines_.clear(); }
    bool isEmpty() const { return lines_.isEmpty(); }
    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
};

} // namespace kx
