#ifndef PROBEDCAMERA_H
#define PROBEDCAMERA_H

#include <skyglasscamera.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// The overlay item with its device state readable, so that tests can wait
// until the simulated compass and positioning source have reached it.
class ProbedCamera : public SkyglassCamera
{
public:
    ~ProbedCamera() override { stopFrames(); }

    qreal heading() const { return compass.azimuth; }
    QGeoPositionInfo observer() const { return position; }

    QImage painted(const QSize &size = QSize(640, 480))
    {
        setSize(size);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        paint(&painter);
        return image;
    }
};

// A HOME of its own, so that pictures never land in the user's folder.
class ScratchHome
{
public:
    ScratchHome()
    {
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral(".config")).toLocal8Bit());
    }
    QString path() const { return dir.path(); }
    QString pictures() const { return dir.filePath(QStringLiteral("Pictures")); }

private:
    QTemporaryDir dir;
};

#endif
