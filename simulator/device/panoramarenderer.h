#ifndef PANORAMARENDERER_H
#define PANORAMARENDERER_H

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QVector>

/*!
    Draws the simulated landscape: a 360 degree panorama of sky, hills, ground
    and a compass horizon, seen at a heading.

    Without a field of view the view shows width / 160 pixels per degree (4
    for a 640 pixel view). With one, its columns follow a pinhole lens that
    spans that horizontal angle: azimuth heading + a lies at
    x = width / 2 + (width / 2) tan(a) / tan(fieldOfView / 2). Rows are not
    bent. A pitched or turned lens sees the panorama as a cylinder around it,
    heights f tan(elevation) above the horizon (f = (width / 2) / tan(fieldOfView / 2)),
    each pixel looked up along its own ray.

    Each view size and angle gets its strip drawn once; a view is then a copy
    of a window of that strip, one memcpy per row (or one lookup per pixel
    through a pinhole), so a 30 fps viewfinder costs little. The strip carries
    one view width of wrap-around at its end, so the window never splits at
    north.
*/
class PanoramaRenderer
{
public:
    struct Camera {
        qreal heading;
        qreal fieldOfView; // 0 for the 4 pixels per degree view, which is never tilted
        qreal pitch;       // degrees above the horizon
        qreal roll;        // degrees clockwise as the user sees the screen
    };
    //! Draws the view of \a image's size into \a image (ARGB32).
    void render(const Camera &camera, QImage *image);

private:
    struct Strip {
        QSize viewSize;
        qreal fieldOfView;
        qreal pixelsPerDegree;
        QImage image;
        QVector<int> columns; // through a pinhole: each view column's strip column, from the view's left end
    };
    // Through a pitched or turned pinhole: for each view pixel, row by row, the
    // strip row and the strip column right of the heading's (negative: left).
    struct Rays {
        QSize viewSize;
        qreal fieldOfView;
        qreal pitch;
        qreal roll;
        QVector<QPoint> pixels;
    };

    const Strip &strip(const QSize &viewSize, qreal fieldOfView);
    static Strip makeStrip(const QSize &viewSize, qreal fieldOfView);
    static QImage drawStrip(const QSize &viewSize, qreal pixelsPerDegree);
    const Rays &rays(const Camera &camera, const QSize &viewSize, qreal pixelsPerDegree);
    void renderTilted(const Camera &camera, const Strip &panorama, QImage *image);

    // Typically the viewfinder size and one capture size; the oldest goes first.
    static constexpr int MaxStrips = 3;
    QList<Strip> m_strips;
    Rays m_rays;
};

#endif // PANORAMARENDERER_H
