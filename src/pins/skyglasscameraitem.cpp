#include "skyglasscameraitem.h"

#include <QGeoCoordinate>

#include <cmath>

namespace {

constexpr float EarthRadiusKm = 6371.0f;
// Degrees per radian, as the overlay's other angle conversions use it.
constexpr double DegreesPerRadian = 57.29578;

double radians(float degrees)
{
    return double(degrees) / DegreesPerRadian;
}

} // namespace

SkyglassCameraItem::SkyglassCameraItem(QQuickItem *parent)
    : QQuickItem(parent)
{
}

float SkyglassCameraItem::x() const
{
    return float(std::cos(radians(m_longitude)) * (std::cos(radians(m_latitude)) * EarthRadiusKm));
}

float SkyglassCameraItem::y() const
{
    return float(std::sin(radians(m_longitude)) * (std::cos(radians(m_latitude)) * EarthRadiusKm));
}

float SkyglassCameraItem::z() const
{
    return float(std::sin(radians(m_latitude)) * EarthRadiusKm);
}

SkyglassCameraItem::RelativePosition
SkyglassCameraItem::relativePosition(const QGeoCoordinate &observer, float heading) const
{
    const QGeoCoordinate pin(m_latitude, m_longitude);
    const float azimuthFromHeading = float(observer.azimuthTo(pin) - heading);
    return {-azimuthFromHeading, float(observer.distanceTo(pin))};
}

QVariant SkyglassCameraItem::data(int role) const
{
    switch (role) {
    case MessageRole:
        return m_message;
    case LatitudeRole:
        return m_latitude;
    case LongitudeRole:
        return m_longitude;
    case InfoBoxRole:
        return m_infoBox;
    case SourceRole:
        return m_source;
    default:
        return {};
    }
}

QHash<int, QByteArray> SkyglassCameraItem::roleNames()
{
    return {
        {MessageRole, QByteArrayLiteral("message")},
        {LatitudeRole, QByteArrayLiteral("latitude")},
        {LongitudeRole, QByteArrayLiteral("longitude")},
        {InfoBoxRole, QByteArrayLiteral("infoBox")},
        {SourceRole, QByteArrayLiteral("source")},
    };
}
