#include "iconcache_p.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

constexpr int BudgetKilobytes = 32 * 1024;
constexpr int RecheckMs = 1000;
constexpr int LargestDrawnSize = 1024;
// Reads mostly wait for the disk; two keep a slow one from holding up the rest.
constexpr int ReadingThreads = 2;
// No file system opens a longer name (PATH_MAX), and a name from a data feed
// may be of any length: such a name gives no icon and is not kept.
constexpr int LongestFileName = 4096;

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

std::atomic<bool> IconCache::closing{false};

IconCache &IconCache::instance()
{
    // Never destroyed: destroying the pool would wait for reads in progress.
    static IconCache *cache = new IconCache;
    return *cache;
}

IconCache::IconCache()
    : entries(BudgetKilobytes)
    , recheck(this)
{
    pool.setMaxThreadCount(ReadingThreads);
    recheck.setSingleShot(true);
    recheck.setInterval(RecheckMs);
    connect(&recheck, &QTimer::timeout, this, &IconCache::recheckShown);
    // The first paint may come from a render thread, whose event loop is
    // not the place for the recheck timer.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        moveToThread(application->thread());
        qAddPostRoutine([] { closing = true; });
    }
}

QImage IconCache::icon(const QString &fileName, const QSize &size, Lookup lookup, bool *unusable)
{
    bool unused = false;
    bool &failed = unusable ? *unusable : unused;
    failed = fileName.size() > LongestFileName;
    if (failed)
        return {};
    const Key key { fileName, bounded(size) };
    QMutexLocker locker(&lock);
    Entry *entry = entries.object(key);
    noteShown(key, entry);
    if (entry && entry->known) {
        failed = entry->image.isNull();
        return entry->image;
    }
    if (lookup == Lookup::ReadNow) {
        locker.unlock();
        const IconFile::Stamp stamp = IconFile::stamp(fileName);
        const QImage image = IconFile::read(fileName, key.size);
        locker.relock();
        store(key, stamp, image);
        failed = image.isNull();
        return image;
    }
    if (!entry) {
        entry = new Entry;
        startRefresh(key, entry);
        entries.insert(key, entry, costOf(fileName, entry->image));
    }
    return lookup == Lookup::AnySize ? decodedAtAnySize(fileName) : QImage();
}

void IconCache::startRefresh(const Key &key, Entry *entry)
{
    entry->loading = true;
    const std::optional<IconFile::Stamp> previous =
        entry->known ? std::optional<IconFile::Stamp>(entry->stamp) : std::nullopt;
    pool.start([this, key, previous] { refresh(key, previous); });
}

QImage IconCache::decodedAtAnySize(const QString &fileName) const
{
    QImage largest;
    const QList<Key> keys = entries.keys();
    for (const Key &key : keys) {
        const Entry *entry = entries.object(key);
        if (key.fileName == fileName && entry->image.width() > largest.width())
            largest = entry->image;
    }
    return largest;
}

void IconCache::noteShown(const Key &key, Entry *entry)
{
    // Drawn again before the recheck: known to it already.
    if (entry && entry->shown)
        return;
    if (entry)
        entry->shown = true;
    shown.insert(key);
    if (recheckArmed)
        return;
    recheckArmed = true;
    QMetaObject::invokeMethod(&recheck, QOverload<>::of(&QTimer::start), Qt::QueuedConnection);
}

void IconCache::recheckShown()
{
    const QMutexLocker locker(&lock);
    recheckArmed = false;
    for (const Key &key : qAsConst(shown)) {
        Entry *entry = entries.object(key);
        if (entry)
            entry->shown = false;
        if (entry && entry->known && !entry->loading)
            startRefresh(key, entry);
    }
    shown.clear();
}

void IconCache::refresh(const Key &key, const std::optional<IconFile::Stamp> &previous)
{
    const IconFile::Stamp stamp = IconFile::stamp(key.fileName);
    if (closing)
        return;
    if (previous && *previous == stamp) {
        const QMutexLocker locker(&lock);
        if (Entry *entry = entries.object(key))
            entry->loading = false;
        return;
    }
    const QImage image = IconFile::read(key.fileName, key.size);
    if (closing)
        return;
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
    entries.insert(key, new Entry { image, stamp, true, false }, costOf(key.fileName, image));
    return changed;
}
