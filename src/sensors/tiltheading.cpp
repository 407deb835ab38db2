#include "tiltheading_p.h"

#include <QtMath>

#include <cmath>

namespace {

// sin(5 degrees): closer to the vertical than this the heading stays.
constexpr float NearVertical = 0.0872f;

} // namespace

namespace TiltHeading {

std::optional<qreal> headingOf(const QVector3D &up, const QVector3D &field)
{
    if (up.isNull() || field.isNull())
        return std::nullopt;
    const QVector3D u = up.normalized();
    // East is perpendicular to both the field and the vertical, north to
    // east and the vertical: the horizontal frame in the device's axes.
    const QVector3D east = QVector3D::crossProduct(field, u);
    if (east.length() < 1e-6f * field.length())
        return std::nullopt;
    const QVector3D e = east.normalized();
    const QVector3D n = QVector3D::crossProduct(u, e);
    const QVector3D view(0, 0, -1);
    const float x = QVector3D::dotProduct(view, e);
    const float y = QVector3D::dotProduct(view, n);
    if (std::hypot(x, y) < NearVertical)
        return std::nullopt;
    const qreal degrees = qRadiansToDegrees(std::atan2(qreal(x), qreal(y)));
    return degrees < 0 ? degrees + 360 : degrees;
}

qreal inclinationOf(const QVector3D &up, const QVector3D &field)
{
    if (up.isNull() || field.isNull())
        return 0;
    const float sine = -QVector3D::dotProduct(up.normalized(), field.normalized());
    return qRadiansToDegrees(std::asin(qreal(qBound(-1.0f, sine, 1.0f))));
}

qreal turnRateOf(const QVector3D &up, const QVector3D &rate)
{
    if (up.isNull())
        return 0;
    // A clockwise turn seen from above is a negative turn about "up".
    return -qreal(QVector3D::dotProduct(up.normalized(), rate));
}

} // namespace TiltHeading
