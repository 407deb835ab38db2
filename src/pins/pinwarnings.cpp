/*
 * Remembers, in one table shared by all threads under a lock, which value was last reported for
 * each pin and topic, so that repeated passes do not repeat a warning. once() asks isNew() and
 * logs only on a yes; forget() drops a pin's entry.
 */
#include "pinwarnings_p.h"

#include "skyglasslogging_p.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Told {
    QMutex lock;
    // Per pin: the value told last under each topic.
    QHash<const QObject *, QHash<QString, QString>> values;
};

// Never destroyed: a pin may outlive the statics of the library.
Told &told()
{
    static Told *const told = new Told;
    return *told;
}

} // namespace

namespace PinWarnings {

bool isNew(const QObject *pin, const QString &topic, const QString &value)
{
    if (!lcPins().isWarningEnabled())
        return false;
    Told &all = told();
    const QMutexLocker locker(&all.lock);
    QHash<QString, QString> &ofPin = all.values[pin];
    const auto last = ofPin.constFind(topic);
    // Only the last value counts: A, A, B, A under one topic is told three times, the second A
    // being the one held back.
    if (last != ofPin.constEnd() && *last == value)
        return false;
    ofPin.insert(topic, value);
    return true;
}

void once(const QObject *pin, const QString &name, const char *problem, const QString &value)
{
    // The problem text doubles as the topic. The lock is released when isNew() returns, so the
    // logging itself runs without it.
    if (isNew(pin, QLatin1String(problem), value))
        qCWarning(lcPins).nospace() << "SkyglassCamera: pin " << name << " " << problem << " " << value;
}

void forget(const QObject *pin)
{
    Told &all = told();
    const QMutexLocker locker(&all.lock);
    all.values.remove(pin);
}

int pinsKept()
{
    Told &all = told();
    const QMutexLocker locker(&all.lock);
    return all.values.size();
}

} // namespace PinWarnings
