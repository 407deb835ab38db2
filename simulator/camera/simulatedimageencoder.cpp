/*
 * Keeps the still image settings and translates them for the capture: Qt's quality levels into
 * JPEG numbers, and a missing resolution into the device's current frame size. JPEG is the one
 * codec offered.
 */
#include "simulatedimageencoder.h"

#include <simulateddevice.h>

namespace {

const QString Jpeg = QStringLiteral("jpeg");

} // namespace

SimulatedImageEncoder::SimulatedImageEncoder(QObject *parent)
    : QImageEncoderControl(parent)
{
    m_settings.setCodec(Jpeg);
}

QStringList SimulatedImageEncoder::supportedImageCodecs() const
{
    return { Jpeg };
}

QString SimulatedImageEncoder::imageCodecDescription(const QString &codec) const
{
    return codec == Jpeg ? QStringLiteral("JPEG image") : QString();
}

QList<QSize> SimulatedImageEncoder::supportedResolutions(const QImageEncoderSettings &,
                                                         bool *continuous) const
{
    // The pointer is optional; true tells the caller that sizes between the listed ones are
    // accepted too.
    if (continuous)
        *continuous = true;
    return { QSize(320, 240), QSize(640, 480), QSize(1280, 720), QSize(1280, 960),
             QSize(1920, 1080), QSize(2592, 1944) };
}

QImageEncoderSettings SimulatedImageEncoder::imageSettings() const
{
    return m_settings;
}

void SimulatedImageEncoder::setImageSettings(const QImageEncoderSettings &settings)
{
    m_settings = settings;
    // An empty codec leaves the choice open, so the settings read back name the one in use.
    if (m_settings.codec().isEmpty())
        m_settings.setCodec(Jpeg);
}

QSize SimulatedImageEncoder::captureResolution() const
{
    const QSize requested = m_settings.resolution();
    // isEmpty() also covers a size with just one side zero or negative, such as 640x0.
    return requested.isEmpty() ? SimulatedDevice::instance()->frameSize() : requested;
}

int SimulatedImageEncoder::jpegQuality() const
{
    switch (m_settings.quality()) {
    case QMultimedia::VeryLowQuality:
        return 20;
    case QMultimedia::LowQuality:
        return 40;
    case QMultimedia::NormalQuality:
        return 75;
    case QMultimedia::HighQuality:
        return 90;
    case QMultimedia::VeryHighQuality:
        return 97;
    }
    return 75;
}
