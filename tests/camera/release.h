#ifndef RELEASE_H
#define RELEASE_H

#include "../common/capturingcamera.h"

#include <QObject>
#include <QtTest>

#include <functional>
#include <memory>

// How an item lets its camera go: stop() from the test, or from a handler of
// the camera's own state change (while the camera is still emitting it);
// the item then lives on or is destroyed right after.
enum Release { Stop, StopAndDestroy, StopFromSignal, StopAndDestroyFromSignal };

inline bool fromSignal(Release release)
{
    return release == StopFromSignal || release == StopAndDestroyFromSignal;
}

inline bool destroys(Release release)
{
    return release == StopAndDestroy || release == StopAndDestroyFromSignal;
}

inline void addReleaseRows()
{
    QTest::addColumn<int>("release");
    QTest::newRow("stop()") << int(Stop);
    QTest::newRow("stop(), then destruction") << int(StopAndDestroy);
    QTest::newRow("stop() from the camera's signal") << int(StopFromSignal);
    QTest::newRow("stop() and destruction from the camera's signal") << int(StopAndDestroyFromSignal);
}

// Starts the item on `device` and releases its camera once it is active, as
// `release` says; `afterStop` runs right after stop(), before any destruction.
inline void releaseWhenActive(std::unique_ptr<CapturingCamera> &item, Release release, const QString &device,
                              int timeoutMs, const std::function<void()> &afterStop = {})
{
    bool released = false;
    auto letGo = [&] {
        item->stop();
        if (afterStop)
            afterStop();
        if (destroys(release))
            item.reset();
        released = true;
    };
    if (fromSignal(release)) {
        QObject context;
        QObject::connect(item.get(), qOverload<>(&QNativeCamera::cameraStateChanged), &context, [&] {
            if (!released && item->cameraState() == QNativeCamera::ActiveState)
                letGo();
        });
        item->start(device);
        QTRY_VERIFY_WITH_TIMEOUT(released, timeoutMs);
    } else {
        item->start(device);
        QTRY_COMPARE_WITH_TIMEOUT(item->cameraState(), QNativeCamera::ActiveState, timeoutMs);
        letGo();
    }
}

#endif // RELEASE_H
