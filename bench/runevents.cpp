/*
 * Blocks the caller in a local event loop while a repeating timer checks the condition, if given,
 * and then the clock.
 */
#include "runevents.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void runEvents(double seconds, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if ((done && done()) || clock.elapsed() > seconds * 1000)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}
