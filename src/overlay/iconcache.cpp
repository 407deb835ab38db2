#include "iconcache_p.h"

#include <QMutexLocker>

namespace {

constexpr int BudgetKilobytes = 32 * 1024;
constexpr qint64 RecheckMs = 1000;
constexpr int LargestDrawnSize = 1024;
// Reads mostly wait for the disk; two keep a slow one from holding up the rest.
constexpr int ReadingThreads = 2;

QSize bounded(const QSize &size)
{
    return QSize(qBound(1, size.width(), LargestDrawnSize), qBound(1, size.height(), LargestDrawnSize));
}

// Kilobytes, with the name: a data feed's names may be long, and each name
// that gives no icon is remembered too.
int costOf(const QString &fileName, const QImage &image)
{
    return int((image.sizeInBytes() + fileName.size() * qint64(sizeof(QChar))) / 1024) + 1;
}

} // namespace

IconCache &IconCache::instance()
{
    static IconCache cache;
    return cache;
}

IconCache::IconCache()
    : entries(BudgetKilobytes)
{
    clock.start();
    pool.setMaxThreadCount(ReadingThreads);
}

IconCache::~IconCache() = default;

QImage IconCache::icon(const QString &fileName, const QSize &size, Wait wait)
{
    const Key key { fileName, bounded(size) };
    QMutexLocker locker(&lock);
    Entry *entry = entries.object(key);
    if (entry && entry->known) {
        if (!entry->loading && clock.elapsed() - entry->checkedMs >= RecheckMs)
            startRefresh(key, entry);
        return entry->image;
    }
    if (wait == Wait::Yes) {
        locker.unlock();
        const IconFile::Stamp stamp = IconFile::stamp(fileName);
        const QImage image = IconFile::read(fileName, key.size);
        locker.relock();
        store(key, stamp, image);
        return image;
    }
    if (!entry) {
        entry = new Entry;
        entries.insert(key, entry, costOf(fileName, entry->image));
        startRefresh(key, entry);
    }
    return {};
}

void IconCache::startRefresh(const Key &key, Entry *entry)
{
    entry->loading = true;
    const std::optional<IconFile::Stamp> previous =
        entry->known ? std::optional<IconFile::Stamp>(entry->stamp) : std::nullopt;
    pool.start([this, key, previous] { refresh(key, previous); });
}

void IconCache::refresh(const Key &key, const std::optional<IconFile::Stamp> &previous)
{
    const IconFile::Stamp stamp = IconFile::stamp(key.fileName);
    if (previous && *previous == stamp) {
        const QMutexLocker locker(&lock);
        if (Entry *entry = entries.object(key)) {
            entry->checkedMs = clock.elapsed();
            entry->loading = false;
        }
        return;
    }
    const QImage image = IconFile::read(key.fileName, key.size);
    bool changed = false;
    {
        const QMutexLocker locker(&lock);
        changed = store(key, stamp, image);
    }
    if (changed)
        Q_EMIT iconReady();
}

bool IconCache::store(const Key &key, const IconFile::Stamp &stamp, const QImage &image)
{
    const Entry *old = entries.object(key);
    const bool changed = !old || !old->known || old->image != image;
    entries.insert(key, new Entry { image, stamp, clock.elapsed(), true, false }, costOf(key.fileName, image));
    return changed;
}
