/*
 * Keeps the pins of one URL in a model. setUrl() starts or cancels a load, the loader's signal
 * brings the result to apply(), and apply() swaps the new pins for the previous ones before it
 * sets the status, so a handler of the status signal finds the new rows in place. m_pins remembers
 * what was added, for the next swap.
 */
#include "geojsonsource_p.h"

#include "skyglasscameraitem.h"
#include "skyglasslogging_p.h"

#include <QSet>

namespace {

SkyglassCameraItem *pinFrom(const GeoJsonReader::Pin &feature)
{
    auto *pin = new SkyglassCameraItem;
    pin->setLatitude(float(feature.latitude));
    pin->setLongitude(float(feature.longitude));
    // Without an altitude the pin keeps its NaN, which means unknown; 0 would claim sea level.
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
}

void GeoJsonSource::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    if (url.isEmpty()) {
        m_loader.cancel();
        replacePins({});
        setStatus(SkyglassCameraModel::Null);
    } else {
        m_loader.load(url);
        // The default error text also clears the message of a load that failed before.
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
    QList<SkyglassCameraItem *> pins;
    pins.reserve(result.pins.size());
    for (const GeoJsonReader::Pin &feature : result.pins)
        pins.append(pinFrom(feature));
    replacePins(pins);
    setStatus(SkyglassCameraModel::Ready);
}

void GeoJsonSource::replacePins(const QList<SkyglassCameraItem *> &pins)
{
    QSet<SkyglassCameraItem *> previous;
    for (const QPointer<SkyglassCameraItem> &pin : qAsConst(m_pins)) {
        // Null must stay out of the set: at() gives null for a row whose pin was destroyed, which
        // would then match.
        if (pin)
            previous.insert(pin);
    }
    // From the last row up, one removal for each run of them.
    for (int end = m_model->rowCount(); end > 0;) {
        if (!previous.contains(m_model->at(end - 1))) {
            --end;
            continue;
        }
        // With rows A P P B P, the P being ours, row 4 goes first, then rows 1 and 2 together; the
        // rows still to be looked at keep their numbers.
        int start = end - 1;
        while (start > 0 && previous.contains(m_model->at(start - 1)))
            --start;
        m_model->removeRows(start, end - start);
        end = start;
    }
    // Recorded before the rows are announced, so a handler that sets another URL meanwhile can
    // have them removed.
    m_pins = QList<QPointer<SkyglassCameraItem>>(pins.cbegin(), pins.cend());
    m_model->appendRows(pins);
}

void GeoJsonSource::setStatus(SkyglassCameraModel::Status status, const QString &error)
{
    const bool errorChanged = error != m_error;
    const bool statusChanged = status != m_status;
    m_status = status;
    m_error = error;
    // Both values are stored by now, so a handler of either signal reads a matching pair.
    if (errorChanged)
        Q_EMIT errorStringChanged();
    if (statusChanged)
        Q_EMIT this->statusChanged();
}
