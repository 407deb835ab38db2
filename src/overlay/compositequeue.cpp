#include "compositequeue_p.h"

#include <QCoreApplication>

#include <utility>

CompositeQueue::CompositeQueue(QObject *parent)
    : QObject(parent)
{
    pool.setMaxThreadCount(1);
}

CompositeQueue::~CompositeQueue()
{
    // No job outlives the item: each still saves its picture whole, and its
    // report, posted to this queue, goes with it.
    pool.waitForDone();
}

void CompositeQueue::add(CompositeJob job)
{
    ++unreported;
    // The job is moved into the pool; the GUI thread keeps no reference to it.
    pool.start([this, job = std::move(job)]() mutable {
        const CompositeJob::Result result = job.run();
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                --unreported;
                Q_EMIT finished(result.fileName, result.failure);
            },
            Qt::QueuedConnection);
    });
}

bool CompositeQueue::isIdle() const
{
    return unreported == 0;
}

void CompositeQueue::finish()
{
    pool.waitForDone();
    // A handler of a report may destroy this queue; the reports still
    // queued for it go with it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
