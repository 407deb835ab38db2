#ifndef TIMEDAPPLICATION_H
#define TIMEDAPPLICATION_H

#include <QGuiApplication>

// The benchmarks' application: it times every event the GUI thread handles,
// so that a benchmark can tell the longest stretch the GUI thread was busy
// with one (a slot called through the event loop, a paint, a timer).
class TimedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject *receiver, QEvent *event) override;

    // The longest event handled on the GUI thread since the last reset, in ms.
    static double longestEventMs();
    static void resetLongestEvent();

private:
    int depth = 0;
};

#endif
