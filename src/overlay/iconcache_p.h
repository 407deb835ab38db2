#ifndef ICONCACHE_P_H
#define ICONCACHE_P_H

#include "iconfile_p.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <optional>

/*
 * The pin icons of the process, by file name and the size in pixels they are
 * drawn at. A paint never touches the file system: icon() answers what is
 * decoded, and an icon not known yet is read on a thread pool of its own
 * (a hung file system holds its threads, never the application's), after
 * which iconReady() is emitted from that pool's thread. The icons drawn
 * during a second are looked at again (time stamp and size) a second later,
 * off the paint path too, without waiting for a paint, so an icon that
 * appears, changes or goes away shows within about a second; one that cannot
 * be used is remembered as a null image.
 *
 * Icons are kept scaled, so the 32 MB budget holds thousands of them and a
 * large file is decoded once. Paint may run on several render threads at
 * once (one per window), hence the lock.
 *
 * The cache lives as long as the process and is never destroyed: a read held
 * by a hung file system must not hold up the process's exit.
 */
class IconCache : public QObject
{
    Q_OBJECT

public:
    enum class Lookup {
        Decoded,     // at this size, or nothing until it is read
        AnySize,     // at this size, else at any size already decoded
        ReadNow,     // at this size, read in the calling thread if need be
    };

    static IconCache &instance();

    // The icon of `fileName` at `size` pixels (bounded to 1..1024 each way),
    // or a null image; see Lookup. `unusable`, if given, tells whether the
    // file was read and gives no icon.
    QImage icon(const QString &fileName, const QSize &size, Lookup lookup = Lookup::Decoded,
                bool *unusable = nullptr);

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
        bool known = false;   // read at least once
        bool loading = false; // a refresh is under way
        bool shown = false;   // drawn since the last recheck, and so in `shown`
    };

    IconCache();
    ~IconCache() override = default;
    // Call with the lock held.
    void startRefresh(const Key &key, Entry *entry);
    QImage decodedAtAnySize(const QString &fileName) const;
    void noteShown(const Key &key, Entry *entry);
    // Rechecks the icons drawn since the last recheck; on the cache's thread.
    void recheckShown();
    // Reads the icon unless its file kept `previous`; runs on the pool.
    void refresh(const Key &key, const std::optional<IconFile::Stamp> &previous);
    // Returns whether the icon is new or changed; call with the lock held.
    bool store(const Key &key, const IconFile::Stamp &stamp, const QImage &image);

    QMutex lock;
    QCache<Key, Entry> entries;
    QSet<Key> shown;
    bool recheckArmed = false;
    QTimer recheck;
    QThreadPool pool;
    // Set once the application is gone: a read that returns after that
    // decodes nothing and tells no one.
    static std::atomic<bool> closing;
};

#endif
