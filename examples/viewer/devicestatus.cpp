#include "devicestatus.h"

#include <skyglasscameraitem.h>

#include <QCompassReading>
#include <QGeoPositionInfoSource>

#include <cmath>

namespace {

// The camera item's rules: less than 80 degrees from the heading once the
// offset is reduced to (-180, 180], and nearer than the limit.
bool isDrawn(const SkyglassCameraItem &pin, const QGeoCoordinate &observer, float heading, int limit)
{
    if (!QGeoCoordinate(pin.latitude(), pin.longitude()).isValid())
        return false;
    const SkyglassCameraItem::RelativePosition where = pin.relativePosition(observer, heading);
    double offset = std::remainder(double(where.bearingOffset), 360.0);
    if (offset == -180.0)
        offset = 180.0;
    return offset > -80 && offset < 80 && (limit == -1 || double(limit) > double(where.distance));
}

} // namespace

DeviceStatus::DeviceStatus(QObject *parent)
    : QObject(parent)
{
    connect(&m_compass, &QCompass::readingChanged, this, &DeviceStatus::changed);
    m_compass.start();
    if (QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(this)) {
        m_position = source->lastKnownPosition();
        connect(source, &QGeoPositionInfoSource::positionUpdated, this, &DeviceStatus::positionUpdated);
        source->setUpdateInterval(1000);
        source->startUpdates();
    }
}

qreal DeviceStatus::heading() const
{
    const QCompassReading *reading = m_compass.reading();
    return reading ? reading->azimuth() : 0;
}

int DeviceStatus::pinsInView() const
{
    const QGeoCoordinate observer = position();
    if (!m_model || !observer.isValid())
        return 0;
    int drawn = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const SkyglassCameraItem *pin = m_model->at(row);
        drawn += pin && isDrawn(*pin, observer, float(heading()), m_distance);
    }
    return drawn;
}

void DeviceStatus::setModel(SkyglassCameraModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &DeviceStatus::changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DeviceStatus::changed);
        connect(model, &QAbstractItemModel::modelReset, this, &DeviceStatus::changed);
        connect(model, &QAbstractItemModel::dataChanged, this, &DeviceStatus::changed);
    }
    Q_EMIT changed();
}

void DeviceStatus::setDistance(int metres)
{
    m_distance = metres;
    Q_EMIT changed();
}

void DeviceStatus::positionUpdated(const QGeoPositionInfo &info)
{
    m_position = info;
    Q_EMIT changed();
}
