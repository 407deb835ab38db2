#ifndef COMPOSITEQUEUE_P_H
#define COMPOSITEQUEUE_P_H

#include "compositejob_p.h"

#include <QObject>
#include <QThreadPool>

/*
 * Runs one item's composites on a thread of their own, one at a time in the
 * order they were added (so a burst holds one decoded picture at a time),
 * and reports each from the queue's own thread, in that order, once its
 * file is complete. Destroying the queue waits for the composites not done
 * yet: each is still saved whole, and none is reported.
 */
class CompositeQueue : public QObject
{
    Q_OBJECT

public:
    explicit CompositeQueue(QObject *parent = nullptr);
    ~CompositeQueue() override;

    void add(CompositeJob job);
    //! Whether every composite added has been reported.
    bool isIdle() const;
    //! Waits for the composites not done yet and reports them now, in order.
    void finish();

Q_SIGNALS:
    // `failure` is empty when the picture was saved as `fileName`.
    void finished(const QString &fileName, const QString &failure);

private:
    QThreadPool pool;
    // Added and not yet reported; touched on the queue's thread only.
    int unreported = 0;
};

#endif
