#ifndef ICONCACHE_P_H
#define ICONCACHE_P_H

#include "iconfile_p.h"

#include <QCache>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>

/*
 * The pin icons of the process, by file name and the size in pixels they are
 * drawn at. A paint never touches the file system: icon() answers what is
 * decoded, and an icon not known yet is read on a thread pool of its own
 * (a hung file system holds its threads, never the application's), after
 * which iconReady() is emitted from that pool's thread. A decoded icon is
 * looked at again (time stamp and size) at most once a second, off the paint
 * path too, so an icon that appears, changes or goes away shows within about
 * a second; one that cannot be used is remembered as a null image.
 *
 * Icons are kept scaled, so the 32 MB budget holds thousands of them and a
 * large file is decoded once. Paint may run on several render threads at
 * once (one per window), hence the lock.
 */
class IconCache : public QObject
{
    Q_OBJECT

public:
    enum class Wait { No, Yes };

    static IconCache &instance();
    ~IconCache() override;

    // The icon of `fileName` at `size` pixels (bounded to 1..1024 each way),
    // or a null image while it is being read; with Wait::Yes an icon not
    // read yet is read in the calling thread.
    QImage icon(const QString &fileName, const QSize &size, Wait wait = Wait::No);

Q_SIGNALS:
    // An icon became known or changed. Emitted from a pool thread: a
    // receiver on another thread gets it queued.
    void iconReady();

private:
    struct Key {
        QString fileName;
        QSize size;
        bool operator==(const Key &other) const { return fileName == other.fileName && size == other.size; }
    };
    friend uint qHash(const Key &key, uint seed)
    {
        return qHash(key.fileName, seed) ^ uint(key.size.width() << 16 ^ key.size.height());
    }

    struct Entry {
        QImage image;
        IconFile::Stamp stamp;
        qint64 checkedMs = 0;
        bool known = false;   // read at least once
        bool loading = false; // a refresh is under way
    };

    IconCache();
    void startRefresh(const Key &key, Entry *entry);
    // Reads the icon unless its file kept `previous`; runs on the pool.
    void refresh(const Key &key, const std::optional<IconFile::Stamp> &previous);
    // Returns whether the icon is new or changed; call with the lock held.
    bool store(const Key &key, const IconFile::Stamp &stamp, const QImage &image);

    QMutex lock;
    QElapsedTimer clock;
    QCache<Key, Entry> entries;
    // Last, so that it is destroyed first: its destructor waits for the reads.
    QThreadPool pool;
};

#endif
