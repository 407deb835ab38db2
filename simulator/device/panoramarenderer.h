#ifndef PANORAMARENDERER_H
#define PANORAMARENDERER_H

#include <QImage>
#include <QList>
#include <QSize>
#include <QVector>

/*!
    Draws the simulated landscape: a 360 degree panorama of sky, hills, ground
    and a compass horizon, seen at a heading.

    Without a field of view the view shows width / 160 pixels per degree (4
    for a 640 pixel view). With one, its columns follow a pinhole lens that
    spans that horizontal angle: azimuth heading + a lies at
    x = width / 2 + (width / 2) tan(a) / tan(fieldOfView / 2). Rows are not
    bent.

    Each view size and angle gets its strip drawn once; a view is then a copy
    of a window of that strip, one memcpy per row (or one lookup per pixel
    through a pinhole), so a 30 fps viewfinder costs little. The strip carries
    one view width of wrap-around at its end, so the window never splits at
    north.
*/
class PanoramaRenderer
{
public:
    //! Draws the view of \a image's size at \a heading into \a image (ARGB32);
    //! \a fieldOfView 0 for the 4 pixels per degree view.
    void render(qreal heading, qreal fieldOfView, QImage *image);

private:
    struct Strip {
        QSize viewSize;
        qreal fieldOfView;
        qreal pixelsPerDegree;
        QImage image;
        QVector<int> columns; // through a pinhole: each view column's strip column, from the view's left end
    };

    const Strip &strip(const QSize &viewSize, qreal fieldOfView);
    static Strip makeStrip(const QSize &viewSize, qreal fieldOfView);
    static QImage drawStrip(const QSize &viewSize, qreal pixelsPerDegree);

    // Typically the viewfinder size and one capture size; the oldest goes first.
    static constexpr int MaxStrips = 3;
    QList<Strip> m_strips;
};

#endif // PANORAMARENDERER_H
