#include "panoramarenderer.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <cstring>

namespace {

// One degree is width / 160 pixels: 4 at the reference width of 640.
// Through a pinhole, as many as the lens shows at the view's centre.
qreal pixelsPerDegree(const QSize &viewSize, qreal fieldOfView)
{
    if (fieldOfView <= 0)
        return viewSize.width() / 160.0;
    const qreal focalLength = viewSize.width() / 2.0 / qTan(qDegreesToRadians(fieldOfView / 2));
    return qDegreesToRadians(focalLength);
}

int panoramaWidth(qreal pixelsPerDegree)
{
    return qRound(360 * pixelsPerDegree);
}

// For each view column, how far right of the view's left end its centre
// looks, in strip pixels.
QVector<int> pinholeColumns(const QSize &viewSize, qreal fieldOfView, qreal pixelsPerDegree)
{
    const qreal halfWidth = viewSize.width() / 2.0;
    const qreal lens = qTan(qDegreesToRadians(fieldOfView / 2));
    const qreal leftEnd = -fieldOfView / 2;
    QVector<int> columns(viewSize.width());
    for (int x = 0; x < viewSize.width(); ++x) {
        const qreal azimuth = qRadiansToDegrees(qAtan((x + 0.5 - halfWidth) / halfWidth * lens));
        columns[x] = qBound(0, int((azimuth - leftEnd) * pixelsPerDegree), viewSize.width() - 1);
    }
    return columns;
}

// Periodic in azimuth (whole cycles per turn), so the strip has no seam at north.
qreal ridgeHeight(qreal azimuth)
{
    const qreal a = qDegreesToRadians(azimuth);
    return 0.55 + 0.25 * qSin(3 * a + 0.7) + 0.15 * qSin(7 * a + 2.1) + 0.05 * qSin(17 * a);
}

void drawSky(QPainter &p, const QRectF &sky)
{
    QLinearGradient gradient(sky.topLeft(), sky.bottomLeft());
    gradient.setColorAt(0, QColor(18, 52, 110));
    gradient.setColorAt(0.7, QColor(92, 150, 210));
    gradient.setColorAt(1, QColor(200, 222, 240));
    p.fillRect(sky, gradient);

    // The sun stands in the south-west, low enough to see in a level view.
    const qreal ppd = sky.width() / 360;
    const QPointF sun(225 * ppd, sky.height() * 0.55);
    QRadialGradient glow(sun, 14 * ppd);
    glow.setColorAt(0, QColor(255, 250, 225));
    glow.setColorAt(0.25, QColor(255, 240, 190, 230));
    glow.setColorAt(1, QColor(255, 240, 190, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 14 * ppd, 14 * ppd);
}

// A few soft clouds at fixed azimuths; each is drawn a turn to either side too,
// so one straddling north shows on both ends of the strip.
void drawClouds(QPainter &p, qreal width, qreal horizon)
{
    struct Cloud {
        qreal azimuth;
        qreal height; // above the horizon, as a fraction of the sky
        qreal size;   // in degrees
    };
    static const Cloud clouds[] = { { 12, 0.62, 14 }, { 58, 0.78, 9 }, { 101, 0.55, 18 },
                                    { 160, 0.7, 11 }, { 205, 0.85, 8 }, { 262, 0.6, 16 },
                                    { 300, 0.74, 10 }, { 348, 0.5, 12 } };
    const qreal ppd = width / 360;
    p.setPen(Qt::NoPen);
    for (const Cloud &cloud : clouds) {
        for (qreal shift : { -width, qreal(0), width }) {
            const QPointF centre(cloud.azimuth * ppd + shift, horizon * (1 - cloud.height));
            const qreal w = cloud.size * ppd;
            for (int puff = -2; puff <= 2; ++puff) {
                const QPointF at = centre + QPointF(puff * w * 0.35, qAbs(puff) * w * 0.06);
                const qreal r = w * (0.5 - qAbs(puff) * 0.09);
                QRadialGradient gradient(at, r);
                gradient.setColorAt(0, QColor(255, 255, 255, 210));
                gradient.setColorAt(0.6, QColor(245, 248, 252, 140));
                gradient.setColorAt(1, QColor(240, 245, 250, 0));
                p.setBrush(gradient);
                p.drawEllipse(at, r, r * 0.55);
            }
        }
    }
}

void drawHills(QPainter &p, qreal width, qreal horizon, qreal ppd)
{
    const qreal maxHeight = horizon * 0.22;
    QPainterPath far(QPointF(0, horizon));
    QPainterPath near(QPointF(0, horizon));
    for (qreal x = 0; x <= width; x += 2) {
        const qreal azimuth = x / ppd;
        far.lineTo(x, horizon - maxHeight * ridgeHeight(azimuth));
        near.lineTo(x, horizon - 0.5 * maxHeight * ridgeHeight(azimuth * 2 + 40));
    }
    far.lineTo(width, horizon);
    near.lineTo(width, horizon);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 118, 150));
    p.drawPath(far);
    p.setBrush(QColor(58, 92, 70));
    p.drawPath(near);
}

void drawGround(QPainter &p, const QRectF &ground)
{
    QLinearGradient gradient(ground.topLeft(), ground.bottomLeft());
    gradient.setColorAt(0, QColor(88, 120, 64));
    gradient.setColorAt(1, QColor(44, 62, 30));
    p.fillRect(ground, gradient);
}

QString compassPoint(int azimuth)
{
    static const char *const names[] = { "N", "NE", "E", "SE", "S", "SW", "W", "NW" };
    return QLatin1String(names[azimuth / 45]);
}

// A tick every 5 degrees, longer every 15; the eight compass points above the
// horizon and the degrees below it, every 15 degrees.
void drawCompassScale(QPainter &p, qreal width, qreal horizon, qreal unit)
{
    const qreal ppd = width / 360;
    p.setPen(QPen(QColor(255, 255, 255, 230), qMax<qreal>(1, unit / 6)));
    p.drawLine(QPointF(0, horizon), QPointF(width, horizon));

    QFont pointFont(QStringLiteral("DejaVu Sans"));
    pointFont.setPixelSize(qMax(8, qRound(unit * 2.2)));
    pointFont.setBold(true);
    QFont degreeFont(pointFont);
    degreeFont.setPixelSize(qMax(6, qRound(unit * 1.3)));
    degreeFont.setBold(false);

    // Text needs the font database of a QGuiApplication; a QCoreApplication
    // (a console tool, a GUI-less test) gets the scale without its labels.
    const bool canDrawText = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    for (int azimuth = 0; azimuth < 360; azimuth += 5) {
        const qreal x = azimuth * ppd;
        const qreal length = unit * (azimuth % 15 == 0 ? 1.6 : 0.8);
        p.setPen(QPen(Qt::white, qMax<qreal>(1, unit / 6)));
        p.drawLine(QPointF(x, horizon - length), QPointF(x, horizon + length));
        if (!canDrawText)
            continue;
        if (azimuth % 45 == 0) {
            p.setFont(pointFont);
            p.setPen(azimuth == 0 ? QColor(255, 90, 70) : QColor(Qt::white));
            const QRectF box(x - unit * 5, horizon - unit * 5.5, unit * 10, unit * 3.5);
            p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, compassPoint(azimuth));
        }
        if (azimuth % 15 == 0) {
            p.setFont(degreeFont);
            p.setPen(QColor(235, 240, 225));
            const QRectF box(x - unit * 5, horizon + unit * 2, unit * 10, unit * 2.5);
            p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::number(azimuth));
        }
    }
}

} // namespace

void PanoramaRenderer::render(const Camera &camera, QImage *image)
{
    const QSize viewSize = image->size();
    if (viewSize.isEmpty())
        return;
    const qreal heading = camera.heading;
    const qreal fieldOfView = camera.fieldOfView;
    const Strip &panorama = strip(viewSize, fieldOfView);
    if (fieldOfView > 0 && (camera.pitch != 0 || camera.roll != 0)) {
        renderTilted(camera, panorama, image);
        return;
    }
    const int width = panorama.image.width() - viewSize.width();
    const int span = panorama.columns.isEmpty() ? viewSize.width() : qRound(fieldOfView * panorama.pixelsPerDegree);
    const int left = qRound(heading * panorama.pixelsPerDegree) - span / 2;
    const int offset = ((left % width) + width) % width;
    for (int y = 0; y < viewSize.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(panorama.image.constScanLine(y)) + offset;
        auto *to = reinterpret_cast<QRgb *>(image->scanLine(y));
        if (panorama.columns.isEmpty()) {
            std::memcpy(to, from, size_t(viewSize.width()) * 4);
            continue;
        }
        for (int x = 0; x < viewSize.width(); ++x)
            to[x] = from[panorama.columns[x]];
    }
}

void PanoramaRenderer::renderTilted(const Camera &camera, const Strip &panorama, QImage *image)
{
    const QSize viewSize = image->size();
    const QVector<QPoint> &pixels = rays(camera, viewSize, panorama.pixelsPerDegree).pixels;
    const int width = panorama.image.width() - viewSize.width();
    const int ahead = qRound(camera.heading * panorama.pixelsPerDegree);
    const QPoint *ray = pixels.constData();
    for (int y = 0; y < viewSize.height(); ++y) {
        auto *to = reinterpret_cast<QRgb *>(image->scanLine(y));
        for (int x = 0; x < viewSize.width(); ++x, ++ray) {
            const int column = (((ahead + ray->x()) % width) + width) % width;
            to[x] = reinterpret_cast<const QRgb *>(panorama.image.constScanLine(ray->y()))[column];
        }
    }
}

// Each pixel's ray: turned back by the roll, then tipped up by the pitch,
// gives an azimuth right of the heading and an elevation.
const PanoramaRenderer::Rays &PanoramaRenderer::rays(const Camera &camera, const QSize &viewSize,
                                                     qreal pixelsPerDegree)
{
    if (m_rays.viewSize == viewSize && m_rays.fieldOfView == camera.fieldOfView && m_rays.pitch == camera.pitch
        && m_rays.roll == camera.roll)
        return m_rays;
    const qreal halfWidth = viewSize.width() / 2.0;
    const qreal halfHeight = viewSize.height() / 2.0;
    const qreal f = halfWidth / qTan(qDegreesToRadians(camera.fieldOfView / 2));
    const qreal p = qDegreesToRadians(camera.pitch);
    const qreal r = qDegreesToRadians(camera.roll);
    m_rays = { viewSize, camera.fieldOfView, camera.pitch, camera.roll, {} };
    m_rays.pixels.reserve(viewSize.width() * viewSize.height());
    for (int y = 0; y < viewSize.height(); ++y) {
        for (int x = 0; x < viewSize.width(); ++x) {
            // Right and up from the centre, as a level lens would have seen it.
            const qreal u = x + 0.5 - halfWidth;
            const qreal v = halfHeight - (y + 0.5);
            const qreal levelU = u * qCos(r) + v * qSin(r);
            const qreal levelV = -u * qSin(r) + v * qCos(r);
            const qreal east = levelU;
            const qreal up = levelV * qCos(p) + f * qSin(p);
            const qreal ahead = -levelV * qSin(p) + f * qCos(p);
            const qreal azimuth = qRadiansToDegrees(qAtan2(east, ahead));
            const qreal height = f * up / std::hypot(east, ahead);
            const int row = qBound(0, int(std::floor(halfHeight - height)), viewSize.height() - 1);
            m_rays.pixels.append(QPoint(int(std::floor(azimuth * pixelsPerDegree)), row));
        }
    }
    return m_rays;
}

const PanoramaRenderer::Strip &PanoramaRenderer::strip(const QSize &viewSize, qreal fieldOfView)
{
    for (const Strip &s : qAsConst(m_strips)) {
        if (s.viewSize == viewSize && s.fieldOfView == fieldOfView)
            return s;
    }
    if (m_strips.size() == MaxStrips)
        m_strips.removeFirst();
    m_strips.append(makeStrip(viewSize, fieldOfView));
    return m_strips.constLast();
}

PanoramaRenderer::Strip PanoramaRenderer::makeStrip(const QSize &viewSize, qreal fieldOfView)
{
    const qreal ppd = pixelsPerDegree(viewSize, fieldOfView);
    return { viewSize, fieldOfView, ppd, drawStrip(viewSize, ppd),
             fieldOfView > 0 ? pinholeColumns(viewSize, fieldOfView, ppd) : QVector<int>() };
}

QImage PanoramaRenderer::drawStrip(const QSize &viewSize, qreal ppd)
{
    const int width = panoramaWidth(ppd);
    const qreal horizon = viewSize.height() / 2.0;
    // Sizes of text and ticks follow the view height, like a lens would.
    const qreal unit = viewSize.height() / 48.0;

    QImage image(width + viewSize.width(), viewSize.height(), QImage::Format_ARGB32);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(0, 0, width, viewSize.height());
        drawSky(p, QRectF(0, 0, width, horizon));
        drawClouds(p, width, horizon);
        drawHills(p, width, horizon, ppd);
        drawGround(p, QRectF(0, horizon, width, viewSize.height() - horizon));
        drawCompassScale(p, width, horizon, unit);
        // Labels at north straddle the seam: draw the scale once more shifted by a turn.
        p.translate(width, 0);
        drawCompassScale(p, width, horizon, unit);
    }
    // The wrap-around: the first view width repeated after the full turn.
    const size_t wrapBytes = size_t(viewSize.width()) * 4;
    for (int y = 0; y < viewSize.height(); ++y)
        std::memcpy(image.scanLine(y) + size_t(width) * 4, image.constScanLine(y), wrapBytes);
    return image;
}
