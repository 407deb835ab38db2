/*
 * Holds the values of one pin and derives its Cartesian position and its bearing from an observer
 * on demand. Typed setters and the role-based setData() meet in the same path: store, return early
 * when nothing changed, then emit the specific signals and finally dataChanged(). That last signal
 * is what a model listens to, so a change that skipped it would leave views stale.
 */
#include "skyglasscameraitem.h"

#include "changedvalue_p.h"
#include "iconcheck_p.h"
#include "pinwarnings_p.h"
#include "skyglassangles_p.h"

#include <QColor>
#include <QGeoCoordinate>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr float EarthRadiusKm = 6371.0f;

// Widened to double first, so the trigonometry runs in double and only the final result is rounded
// to float.
double radians(float degrees)
{
    return double(degrees) / DegreesPerRadian;
}

// The number `value` holds as a float. One beyond a float's range becomes
// an infinity of its sign, as an exact conversion would round it: a plain
// conversion of it is undefined. The pin then counts as out of range.
std::optional<float> floatOf(const QVariant &value)
{
    // Text that spells a number counts too: "12.5" gives 12.5, while "north" gives no value.
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    // 1e39 becomes infinity and -1e39 minus infinity. NaN fails this comparison and stays NaN
    // below, so setData() can make an altitude unknown again.
    if (std::abs(number) > std::numeric_limits<float>::max())
        return float(std::copysign(std::numeric_limits<double>::infinity(), number));
    return float(number);
}

} // namespace

class SkyglassCameraItemPrivate
{
public:
    float latitude = 0;
    float longitude = 0;
    // NaN rather than 0, since 0 metres is a real altitude.
    float altitude = std::numeric_limits<float>::quiet_NaN();
    QString message;
    QString infoBox;
    QString source;
};

SkyglassCameraItem::SkyglassCameraItem(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SkyglassCameraItemPrivate>())
{
}

SkyglassCameraItem::~SkyglassCameraItem()
{
    // A later pin may be created at the same address and must not inherit what was noted for this
    // one.
    PinWarnings::forget(this);
}

float SkyglassCameraItem::latitude() const
{
    return d->latitude;
}

float SkyglassCameraItem::longitude() const
{
    return d->longitude;
}

float SkyglassCameraItem::altitude() const
{
    return d->altitude;
}

QString SkyglassCameraItem::message() const
{
    return d->message;
}

QString SkyglassCameraItem::infoBox() const
{
    return d->infoBox;
}

QString SkyglassCameraItem::source() const
{
    return d->source;
}

// The title doubles as the identity, so setMessage() also changes what SkyglassCameraModel::find()
// matches.
QString SkyglassCameraItem::id() const
{
    return d->message;
}

void SkyglassCameraItem::setLatitude(float latitude)
{
    if (!assignChanged(d->latitude, latitude))
        return;
    Q_EMIT latitudeChanged();
    // All three coordinates depend on the latitude, and they are computed when read, so handlers
    // already get the new position.
    Q_EMIT xChanged();
    Q_EMIT yChanged();
    Q_EMIT zChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setLongitude(float longitude)
{
    if (!assignChanged(d->longitude, longitude))
        return;
    Q_EMIT longitudeChanged();
    // No zChanged() here: z depends on the latitude alone.
    Q_EMIT xChanged();
    Q_EMIT yChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setAltitude(float metres)
{
    // Unknown stays unknown: NaN equals no other NaN.
    if (std::isnan(metres) && std::isnan(d->altitude))
        return;
    if (!assignChanged(d->altitude, metres))
        return;
    // x, y and z ignore the altitude, so they are not announced.
    Q_EMIT altitudeChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setMessage(QString message)
{
    if (!assignChanged(d->message, std::move(message)))
        return;
    Q_EMIT messageChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setInfoBox(QString infoBox)
{
    // The warning below quotes the title held at that moment, so set the message before the
    // colour. An empty name is accepted without a warning.
    if (!assignChanged(d->infoBox, std::move(infoBox)))
        return;
    // Said here, where the value comes from, and not on every paint.
    if (!d->infoBox.isEmpty() && !QColor(d->infoBox).isValid())
        PinWarnings::once(this, d->message, "has no colour named", d->infoBox);
    Q_EMIT infoBoxChanged();
    Q_EMIT dataChanged();
}

void SkyglassCameraItem::setSource(QString source)
{
    if (!assignChanged(d->source, std::move(source)))
        return;
    // Looked at away from this thread; one that cannot be read is told soon after.
    IconCheck::instance().check(this);
    Q_EMIT sourceChanged();
    Q_EMIT dataChanged();
}

float SkyglassCameraItem::x() const
{
    // The inner product is the radius of the pin's circle of latitude: 6371 km at the equator,
    // 3185.5 km at 60 degrees. At latitude 0, longitude 0 the pin has x = 6371 and y = z = 0.
    return float(std::cos(radians(d->longitude)) * (std::cos(radians(d->latitude)) * EarthRadiusKm));
}

float SkyglassCameraItem::y() const
{
    return float(std::sin(radians(d->longitude)) * (std::cos(radians(d->latitude)) * EarthRadiusKm));
}

float SkyglassCameraItem::z() const
{
    return float(std::sin(radians(d->latitude)) * EarthRadiusKm);
}

SkyglassCameraItem::RelativePosition
SkyglassCameraItem::relativePosition(const QGeoCoordinate &observer, float heading) const
{
    // Built without the altitude, so the distance runs along the ground. Coordinates out of range
    // make it invalid, and Qt then answers 0 for both azimuth and distance.
    const QGeoCoordinate pin(d->latitude, d->longitude);
    // An azimuth of 90 and a heading of 60 give 30, returned as -30: right of the heading. Across
    // north nothing wraps: azimuth 10 and heading 350 return 340, not -20, so the caller must
    // reduce it.
    const float azimuthFromHeading = float(observer.azimuthTo(pin) - heading);
    return {-azimuthFromHeading, float(observer.distanceTo(pin))};
}

QVariant SkyglassCameraItem::data(int role) const
{
    switch (role) {
    case MessageRole:
        return d->message;
    case LatitudeRole:
        return d->latitude;
    case LongitudeRole:
        return d->longitude;
    case InfoBoxRole:
        return d->infoBox;
    case SourceRole:
        return d->source;
    case AltitudeRole:
        return d->altitude;
    default:
        return {};
    }
}

// The result tells whether the value converted, not whether it changed: setting an equal value
// still returns true. A value that does not convert leaves the pin untouched.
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

// Also read backwards: SkyglassCameraModel looks up the keys of its maps here, so a new role needs
// an entry here as well as cases in data() and setData().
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
