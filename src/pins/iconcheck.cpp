#include "iconcheck_p.h"

#include "iconfile_p.h"
#include "pinwarnings_p.h"
#include "skyglasscameraitem.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// One thread held by a hung file system must not hold every later check.
constexpr int CheckingThreads = 2;

} // namespace

std::atomic<bool> IconCheck::closing{false};

IconCheck &IconCheck::instance()
{
    // Never destroyed: destroying the pool would wait for the checks under way.
    static IconCheck *check = new IconCheck;
    return *check;
}

IconCheck::IconCheck()
{
    pool.setMaxThreadCount(CheckingThreads);
    if (QCoreApplication *application = QCoreApplication::instance()) {
        moveToThread(application->thread());
        qAddPostRoutine([] { closing = true; });
    }
}

void IconCheck::check(SkyglassCameraItem *pin)
{
    // The verdict is taken on this thread, where only its pins may be looked at.
    if (!pin || pin->source().isEmpty() || pin->thread() != thread() || QThread::currentThread() != thread())
        return;
    auto known = waiting.find(pin->source());
    if (known != waiting.end()) {
        known->append(pin);
        return;
    }
    waiting.insert(pin->source(), {pin});
    start(pin->source());
}

void IconCheck::start(const QString &source)
{
    pool.start([this, source] {
        const bool usable = IconFile::isUsable(source);
        if (!closing)
            QMetaObject::invokeMethod(this, [this, source, usable] { finished(source, usable); }, Qt::QueuedConnection);
    });
}

void IconCheck::finished(const QString &source, bool usable)
{
    const QVector<QPointer<SkyglassCameraItem>> pins = waiting.take(source);
    if (usable)
        return;
    for (const QPointer<SkyglassCameraItem> &pin : pins) {
        if (pin && pin->source() == source)
            PinWarnings::once(pin, pin->message(), PinWarnings::UnreadableIcon, source);
    }
}
