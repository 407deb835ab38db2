#ifndef PAINTED_H
#define PAINTED_H

#include <qnativecamera.h>

#include <QImage>
#include <QPainter>

// What the item paints over a canvas of its own size filled with background.
inline QImage painted(QNativeCamera &camera, QRgb background = qRgb(255, 255, 255))
{
    QImage canvas(camera.size().toSize(), QImage::Format_RGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    camera.paint(&painter);
    return canvas;
}

#endif // PAINTED_H
