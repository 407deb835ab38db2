#include "compositequeue_p.h"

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
    // The job is moved into the pool; the GUI thread keeps no reference to it.
    pool.start([this, job = std::move(job)]() mutable {
        const CompositeJob::Result result = job.run();
        QMetaObject::invokeMethod(
            this, [this, result] { Q_EMIT finished(result.fileName, result.failure); }, Qt::QueuedConnection);
    });
}
