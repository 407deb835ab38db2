/*
 * Logs a pin's problem the first time that pin, problem and value occur together, and remembers it
 * until the process ends.
 */
#include "pinwarnings_p.h"

#include "skyglasslogging_p.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace PinWarnings {

void once(const QString &pin, const char *problem, const QString &value)
{
    static QMutex lock;
    static QSet<QString> told;
    // The null separators keep "ab", "c" distinct from "a", "bc".
    const QString what = pin + QChar(0) + QLatin1String(problem) + QChar(0) + value;
    {
        const QMutexLocker locker(&lock);
        if (told.contains(what))
            return;
        told.insert(what);
    }
    qCWarning(lcPins).nospace() << "SkyglassCamera: pin " << pin << " " << problem << " " << value;
}

} // namespace PinWarnings
