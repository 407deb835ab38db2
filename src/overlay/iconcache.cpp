#include "iconcache_p.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr int BudgetKilobytes = 32 * 1024;
constexpr qint64 RecheckMs = 1000;
// Icons come from data feeds: an absurd header must not cost a huge decode.
constexpr int LargestIcon = 4096;

QImage readIcon(const QString &fileName)
{
    QImageReader reader(fileName);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > LargestIcon || size.height() > LargestIcon)
        return {};
    return reader.read();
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
}

QImage IconCache::icon(const QString &fileName)
{
    const QMutexLocker locker(&lock);
    const qint64 now = clock.elapsed();
    Entry *entry = entries.object(fileName);
    if (entry && now - entry->checkedMs < RecheckMs)
        return entry->image;

    const QFileInfo file(fileName);
    const QDateTime modified = file.lastModified();
    const qint64 size = file.exists() ? file.size() : -1;
    if (entry && entry->modified == modified && entry->size == size) {
        entry->checkedMs = now;
        return entry->image;
    }
    const QImage image = readIcon(fileName);
    const int cost = int(image.sizeInBytes() / 1024) + 1;
    entries.insert(fileName, new Entry { image, modified, size, now }, cost);
    return image;
}
