/*
 * Carries the pins of a loaded GeoJSON file into a model and reports how far that has come.
 * setUrl() starts or cancels a load, and the loader's signal brings the result to apply(), which
 * removes the old pins, queues the new ones in m_waiting and adds the first slice itself; the
 * timer runs the remaining slices. m_next marks the progress through that queue, while m_pins
 * remembers what was added so that replacePins() can tell it from the model's other rows.
 */
#include "geojsonsource_p.h"

#include "skyglasscameraitem.h"
#include "skyglasslogging_p.h"

#include <QSet>

#include <algorithm>

namespace {

SkyglassCameraItem *pinFrom(const GeoJsonReader::Pin &feature)
{
    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(float(feature.latitude));
    pin->setLongitude(float(feature.longitude));
    if (feature.altitude)
        pin->setAltitude(float(*feature.altitude));
    pin->setMessage(feature.message);
    pin->setInfoBox(feature.infoBox);
    pin->setSource(feature.source);
    return pin;
}

} // namespace

GeoJsonSource::GeoJsonSource(SkyglassCameraModel *model)
    : QObject(model)
    , m_model(model)
{
    connect(&m_loader, &GeoJsonLoader::loaded, this, &GeoJsonSource::apply);
    // One slice per pass of the event loop, so that painting and input go
    // on while a large source is handed over.
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &GeoJsonSource::appendSlice);
}

void GeoJsonSource::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    // Ends a hand-over still under way: the timer must not fire for the old queue, and the new
    // count tells a slice now inside appendPins() to stop. Rows it already added stay in m_pins,
    // so the next replacePins() finds them.
    m_slices.stop();
    m_waiting = {};
    ++m_slicing;
    if (url.isEmpty()) {
        m_loader.cancel();
        replacePins({});
        setStatus(SkyglassCameraModel::Null);
    } else {
        m_loader.load(url);
        setStatus(SkyglassCameraModel::Loading);
    }
}

void GeoJsonSource::apply(const GeoJsonReader::Result &result)
{
    if (!result.error.isEmpty()) {
        qCWarning(lcPins).noquote() << result.error;
        replacePins({});
        setStatus(SkyglassCameraModel::Error, result.error);
        return;
    }
    for (const QString &line : result.skipped)
        qCWarning(lcPins).noquote() << line;
    const QString file = GeoJsonLoader::fileName(m_url);
    if (result.skippedUntold > 0)
        qCWarning(lcPins).noquote() << QStringLiteral("%1: %2 more features skipped").arg(file).arg(result.skippedUntold);
    if (result.pinsLeftOut > 0)
        qCWarning(lcPins).noquote() << QStringLiteral("%1: only the first %2 pins are used, %3 more are left out")
                                           .arg(file)
                                           .arg(GeoJsonReader::MostPins)
                                           .arg(result.pinsLeftOut);
    replacePins({});
    m_waiting = result.pins;
    m_next = 0;
    appendSlice();
}

void GeoJsonSource::appendSlice()
{
    // With 1200 pins the slices end at 500, 1000 and 1200. With none, the slice is empty and the
    // status goes straight to Ready.
    const int end = std::min(m_next + PinsPerSlice, int(m_waiting.size()));
    QList<SkyglassCameraItem *> pins;
    pins.reserve(end - m_next);
    for (; m_next < end; ++m_next)
        pins.append(pinFrom(m_waiting.at(m_next)));
    const quint64 slicing = m_slicing;
    appendPins(pins);
    // A handler of the new rows may have set another source.
    if (slicing != m_slicing)
        return;
    if (m_next < m_waiting.size()) {
        m_slices.start();
        return;
    }
    m_waiting = {};
    setStatus(SkyglassCameraModel::Ready);
}

void GeoJsonSource::replacePins(const QList<SkyglassCameraItem *> &pins)
{
    QSet<SkyglassCameraItem *> previous;
    for (const QPointer<SkyglassCameraItem> &pin : qAsConst(m_pins)) {
        if (pin)
            previous.insert(pin);
    }
    // From the last row up, one removal for each run of them.
    for (int end = m_model->rowCount(); end > 0;) {
        if (!previous.contains(m_model->at(end - 1))) {
            --end;
            continue;
        }
        // Going upwards keeps the row numbers still to be visited valid. With rows A P P B P,
        // where P is ours, row 4 goes first, then rows 1 and 2 in one call.
        int start = end - 1;
        while (start > 0 && previous.contains(m_model->at(start - 1)))
            --start;
        m_model->removeRows(start, end - start);
        end = start;
    }
    m_pins.clear();
    appendPins(pins);
}

void GeoJsonSource::appendPins(const QList<SkyglassCameraItem *> &pins)
{
    // Recorded before the model announces the rows, so that a handler which clears the source at
    // that moment has these pins removed too.
    for (SkyglassCameraItem *pin : pins)
        m_pins.append(pin);
    m_model->appendRows(pins);
}

void GeoJsonSource::setStatus(SkyglassCameraModel::Status status, const QString &error)
{
    // Both fields are stored before either signal goes out, so a handler of one reads the matching
    // value of the other.
    const bool errorChanged = error != m_error;
    const bool statusChanged = status != m_status;
    m_status = status;
    m_error = error;
    if (errorChanged)
        Q_EMIT errorStringChanged();
    if (statusChanged)
        Q_EMIT this->statusChanged();
}
