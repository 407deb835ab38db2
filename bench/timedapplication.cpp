#include "timedapplication.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

qint64 longestNs = 0; // GUI thread only

} // namespace

bool TimedApplication::notify(QObject *receiver, QEvent *event)
{
    // Events sent while one is handled belong to it; other threads' events are not the GUI's.
    if (depth > 0 || QThread::currentThread() != thread())
        return QGuiApplication::notify(receiver, event);
    ++depth;
    QElapsedTimer clock;
    clock.start();
    const bool handled = QGuiApplication::notify(receiver, event);
    longestNs = qMax(longestNs, clock.nsecsElapsed());
    --depth;
    return handled;
}

double TimedApplication::longestEventMs()
{
    return longestNs / 1e6;
}

void TimedApplication::resetLongestEvent()
{
    longestNs = 0;
}
