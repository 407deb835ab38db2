#ifndef ICONCACHE_P_H
#define ICONCACHE_P_H

#include <QCache>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QString>

/*
 * The decoded pin icons of the process, by file name, so that a paint does
 * not read and decode every pin's file again. Each file is looked at again
 * (its time stamp and size) at most once a second, so an icon that appears,
 * changes or goes away on disk shows within a second. A file that cannot be
 * read, or whose picture is larger than 4096 x 4096 pixels, gives a null
 * image, as before, and is remembered as such until it changes.
 *
 * Bounded by the bytes of the decoded pictures; an icon larger than the whole
 * budget is decoded on every use. Paint may run on several render threads at
 * once (one per window), hence the lock.
 */
class IconCache
{
public:
    static IconCache &instance();

    QImage icon(const QString &fileName);

private:
    struct Entry {
        QImage image;
        QDateTime modified;
        qint64 size = -1;
        qint64 checkedMs = 0;
    };

    IconCache();

    QMutex lock;
    QElapsedTimer clock;
    QCache<QString, Entry> entries;
};

#endif
