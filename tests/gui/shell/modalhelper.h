#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kx::test {

// Runs act on the next modal window as soon as it shows; the test then calls
// whatever opens that window (exec blocks until act closes it).
inline void onNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

// The same for the next modal window of type T: other modal windows that
// show first (the waiting window of a long run) are passed over.
template <class T>
void onNextModalOf(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

} // namespace kx::test
