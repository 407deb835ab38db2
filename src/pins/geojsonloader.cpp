#include "geojsonloader_p.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

namespace {

// Loads are rare; two threads let a new one run beside one that hangs.
constexpr int ReadingThreads = 2;

QThreadPool *readingThreads()
{
    // Never destroyed on purpose: QThreadPool's destructor waits for its
    // reads, and so would the application's exit.
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(ReadingThreads);
        return threads;
    }();
    return pool;
}

} // namespace

struct GeoJsonLoader::Delivery {
    QMutex lock;
    GeoJsonLoader *receiver = nullptr; // null once the loader is gone
    quint64 current = 0;               // the one load still wanted; 0 for none
};

GeoJsonLoader::GeoJsonLoader(QObject *parent)
    : QObject(parent)
    , m_delivery(std::make_shared<Delivery>())
{
    m_delivery->receiver = this;
}

GeoJsonLoader::~GeoJsonLoader()
{
    // Once this returns no reading thread can post to the loader, and what
    // one posted before goes with the loader's events; a read not yet
    // started is not started.
    const QMutexLocker locker(&m_delivery->lock);
    m_delivery->receiver = nullptr;
    m_delivery->current = 0;
}

QString GeoJsonLoader::fileName(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    return url.scheme().isEmpty() ? url.path() : QString();
}

void GeoJsonLoader::load(const QUrl &url)
{
    cancel();
    const quint64 load = m_load;
    const QString file = fileName(url);
    if (file.isEmpty()) {
        GeoJsonReader::Result result;
        result.error = QStringLiteral("%1: only local files and Qt resources can be read")
                           .arg(url.toDisplayString());
        QMetaObject::invokeMethod(this, [this, load, result] { deliver(load, result); }, Qt::QueuedConnection);
        return;
    }
    readingThreads()->start([delivery = m_delivery, load, file] {
        {
            const QMutexLocker locker(&delivery->lock);
            if (delivery->current != load)
                return;
        }
        const GeoJsonReader::Result result = GeoJsonReader::read(file);
        const QMutexLocker locker(&delivery->lock);
        if (GeoJsonLoader *loader = delivery->receiver)
            QMetaObject::invokeMethod(loader, [loader, load, result] { loader->deliver(load, result); },
                                      Qt::QueuedConnection);
    });
}

void GeoJsonLoader::cancel()
{
    const QMutexLocker locker(&m_delivery->lock);
    m_delivery->current = ++m_load;
}

void GeoJsonLoader::deliver(quint64 load, const GeoJsonReader::Result &result)
{
    if (load == m_load)
        Q_EMIT loaded(result);
}
