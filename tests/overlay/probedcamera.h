#ifndef PROBEDCAMERA_H
#define PROBEDCAMERA_H

#include <skyglasscamera.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

// The overlay item with its device state readable, so that tests can wait
// until the simulated compass and positioning source have reached it.
class ProbedCamera : public SkyglassCamera
{
public:
    ~ProbedCamera() override { stopFrames(); }

    // The heading the latest compass reading gives, from true north where the item turns it
    // (without the front camera's half turn); rounded to a nanodegree, so that a heading turned
    // by the declination and back reads exactly as set.
    qreal heading() const
    {
        const qreal declination = trueNorth() && !qIsNaN(magneticDeclination()) ? magneticDeclination() : 0;
        const qreal degrees = std::fmod(compass()->azimuth() + declination + 360, 360);
        return std::fmod(std::round(degrees * 1e9) / 1e9, 360);
    }
    qreal compassAzimuth() const { return compass()->azimuth(); }
    QGeoPositionInfo observer() const { return positionInfo(); }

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

// The overlay item, noting the pictures the capture control hands it, through
// the slot each version's control delivers them to: imageCaptured() on Qt 6,
// imageAvailable() on Qt 5.
class DeliveredCamera : public ProbedCamera
{
public:
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void imageCaptured(int id, const QImage &picture) override
    {
        deliver([&] { ProbedCamera::imageCaptured(id, picture); });
    }
#else
    void imageAvailable(int id, QVideoFrame frame) override
    {
        deliver([&] { ProbedCamera::imageAvailable(id, frame); });
    }
#endif

    int delivering = 0; //!< 1 while the control hands a picture over
    int delivered = 0;  //!< the pictures handed over so far

private:
    template <typename Delivery>
    void deliver(const Delivery &delivery)
    {
        ++delivering;
        delivery();
        --delivering;
        ++delivered;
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
