#ifndef PANORAMARENDERER_H
#define PANORAMARENDERER_H

#include <QImage>
#include <QList>
#include <QSize>

/*!
    Draws the simulated landscape: a 360 degree panorama of sky, hills, ground
    and a compass horizon, at width / 160 pixels per degree (4 for a 640 pixel
    view), seen at a heading.

    Each view size gets its strip drawn once; a view is then a copy of a window
    of that strip, one memcpy per row, so a 30 fps viewfinder costs next to
    nothing. The strip carries one view width of wrap-around at its end, so the
    window never splits at north.
*/
class PanoramaRenderer
{
public:
    //! Draws the view of \a image's size at \a heading into \a image (ARGB32).
    void render(qreal heading, QImage *image);

private:
    struct Strip {
        QSize viewSize;
        QImage image;
    };

    const QImage &strip(const QSize &viewSize);
    static QImage drawStrip(const QSize &viewSize);

    // Typically the viewfinder size and one capture size; the oldest goes first.
    static constexpr int MaxStrips = 3;
    QList<Strip> m_strips;
};

#endif // PANORAMARENDERER_H
