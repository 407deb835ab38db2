#include "skyglasscameraitem.h"

#include "changedvalue_p.h"
#include "iconcheck_p.h"
#include "pinwarnings_p.h"
#include "skyglassangles_p.h"

#include <QColor>
#include <QGeoCoordinate>

#include <cmath>
#include <optional>

namespace {

constexpr float EarthRadiusKm = 6371.0f;

double radians(float degrees)
{
    return double(degrees) / DegreesPerRadian;
}

// The number `value` holds as a float. One beyond a float's range becomes
// an infinity of its sign, as an exact conversion would round it: a plain
// conversion of it is undefined. The pin then counts as out of range.
std::optional<float> floatOf(const QVariant &value)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    if (std::abs(number) > std::numeric_limits<float>::max())
        return float(std::copysign(std::numeric_limits<double>::infinity(), number));
    return float(number);
}

} // namespace

SkyglassCameraItem::SkyglassCameraItem(SkyglassCameraItemBase *parent)
    : SkyglassCameraItemBase(parent)
{
}

SkyglassCameraItem::~SkyglassCameraItem()
{
    PinWarnings::forget(this);
}

void SkyglassCameraItem::setLatitude(float latitude)
{
    if (!assignChanged(m_latitude, latitude))
        return;
    Q_EMIT latitudeChanged();
    Q_EMIT xChanged();
    Q_EMIT yChanged();
    Q_EMIT zChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setLongitude(float longitude)
{
    if (!assignChanged(m_longitude, longitude))
        return;
    Q_EMIT longitudeChanged();
    Q_EMIT xChanged();
    Q_EMIT yChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setAltitude(float metres)
{
    // Unknown stays unknown: NaN equals no other NaN.
    if (std::isnan(metres) && std::isnan(m_altitude))
        return;
    if (!assignChanged(m_altitude, metres))
        return;
    Q_EMIT altitudeChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setMessage(QString message)
{
    if (!assignChanged(m_message, std::move(message)))
        return;
    Q_EMIT messageChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setInfoBox(QString infoBox)
{
    if (!assignChanged(m_infoBox, std::move(infoBox)))
        return;
    // Said here, where the value comes from, and not on every paint.
    if (!m_infoBox.isEmpty() && !QColor(m_infoBox).isValid())
        PinWarnings::once(this, m_message, "has no colour named", m_infoBox);
    Q_EMIT infoBoxChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setSource(QString source)
{
    if (!assignChanged(m_source, std::move(source)))
        return;
    // Looked at away from this thread; one that cannot be read is told soon after.
    IconCheck::instance().check(this);
    Q_EMIT sourceChanged();
    Q_EMIT dataChanged();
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
    case AltitudeRole:
        return m_altitude;
    default:
        return {};
    }
}

bool SkyglassCameraItem::setData(int role, const QVariant &value)
{
    const std::optional<float> number = floatOf(value);
    const bool isNumber = number.has_value();
    const bool isText = value.canConvert<QString>();
    switch (role) {
    case MessageRole:
        if (isText)
            setMessage(value.toString());
        return isText;
    case LatitudeRole:
        if (isNumber)
            setLatitude(*number);
        return isNumber;
    case LongitudeRole:
        if (isNumber)
            setLongitude(*number);
        return isNumber;
    case InfoBoxRole:
        if (isText)
            setInfoBox(value.toString());
        return isText;
    case SourceRole:
        if (isText)
            setSource(value.toString());
        return isText;
    case AltitudeRole:
        if (isNumber)
            setAltitude(*number);
        return isNumber;
    default:
        return false;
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
        {AltitudeRole, QByteArrayLiteral("altitude")},
    };
}
