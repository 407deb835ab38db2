#ifndef GEOJSONLOADER_P_H
#define GEOJSONLOADER_P_H

#include "geojsonreader_p.h"

#include <QObject>
#include <QUrl>

#include <memory>

/*
 * Reads GeoJSON sources away from the GUI thread and hands each result back
 * on the loader's own thread, from its event loop. The reads run on a few
 * threads of their own that nothing waits for: a stalled file system holds
 * one of them, never a new load, the loader's destruction or the
 * application's exit. Only the latest load is delivered; one dropped before
 * its read starts is never read.
 */
class GeoJsonLoader : public QObject
{
    Q_OBJECT

public:
    explicit GeoJsonLoader(QObject *parent = nullptr);
    ~GeoJsonLoader() override;

    // Starts reading `url`, a local file or a Qt resource, and drops the
    // load under way; loaded() follows, also when the URL cannot be read.
    void load(const QUrl &url);
    // Drops the load under way, if any.
    void cancel();

    // The file name for a local file or Qt resource URL, an empty one for
    // any other scheme. A URL without a scheme is taken as a file name.
    static QString fileName(const QUrl &url);

Q_SIGNALS:
    void loaded(const GeoJsonReader::Result &result);

private:
    struct Delivery;

    void deliver(quint64 load, const GeoJsonReader::Result &result);

    // Shared with the reading threads, which post their result through it
    // only while the loader exists.
    std::shared_ptr<Delivery> m_delivery;
    quint64 m_load = 0;
};

#endif
