#ifndef SIMULATEDIMAGEENCODER_H
#define SIMULATEDIMAGEENCODER_H

#include <QImageEncoderControl>

/*!
    Still image encoding: JPEG at any resolution (a few common ones are listed,
    the range is continuous). Without a resolution, captures have the
    viewfinder's frame size.
*/
class SimulatedImageEncoder : public QImageEncoderControl
{
    Q_OBJECT

public:
    explicit SimulatedImageEncoder(QObject *parent = nullptr);

    QStringList supportedImageCodecs() const override;
    QString imageCodecDescription(const QString &codec) const override;
    QList<QSize> supportedResolutions(const QImageEncoderSettings &settings,
                                      bool *continuous = nullptr) const override;
    QImageEncoderSettings imageSettings() const override;
    void setImageSettings(const QImageEncoderSettings &settings) override;

    //! The size a capture started now gets.
    QSize captureResolution() const;
    //! The JPEG quality (0..100) for the settings' encoding quality.
    int jpegQuality() const;

private:
    QImageEncoderSettings m_settings;
};

#endif // SIMULATEDIMAGEENCODER_H
