#ifndef SIMULATEDIMAGECAPTURE_H
#define SIMULATEDIMAGECAPTURE_H

#include <QCameraImageCaptureControl>
#include <QImage>
#include <QList>
#include <QTimer>

class SimulatedCaptureBufferFormat;
class SimulatedCaptureDestination;
class SimulatedImageEncoder;

/*!
    Still capture. capture() takes the picture at once (the scene at the
    capture resolution, with the destination, format and quality of that
    moment) and returns its id; the signals follow from the event loop, in
    Qt's order: imageExposed, imageCaptured with a preview, then imageAvailable
    (buffer) and imageSaved (file), or error.

    A capture with no file name, or only a folder, goes to the pictures folder
    as skyglass_NNNN.jpg; a bare file name goes into the pictures folder.
*/
class SimulatedImageCapture : public QCameraImageCaptureControl
{
    Q_OBJECT

public:
    SimulatedImageCapture(const SimulatedImageEncoder *encoder,
                          const SimulatedCaptureDestination *destination,
                          const SimulatedCaptureBufferFormat *bufferFormat,
                          QObject *parent = nullptr);

    bool isReadyForCapture() const override;
    QCameraImageCapture::DriveMode driveMode() const override;
    void setDriveMode(QCameraImageCapture::DriveMode mode) override;
    int capture(const QString &fileName) override;
    void cancelCapture() override;

    void setReadyForCapture(bool ready);
    void setAzimuthOffset(qreal degrees);

private:
    struct Request {
        int id = 0;
        QCameraImageCapture::Error error = QCameraImageCapture::NoError;
        QString errorString;
        QImage image;
        QString fileName;
        int quality = 75;
        QCameraImageCapture::CaptureDestinations destination;
        QVideoFrame::PixelFormat bufferFormat = QVideoFrame::Format_Jpeg;
    };

    Request takePicture(int id, const QString &fileName) const;
    void deliverNext();
    void deliver(const Request &request);
    void deliverBuffer(const Request &request, const QByteArray &jpeg);
    void deliverFile(const Request &request, const QByteArray &jpeg);

    const SimulatedImageEncoder *m_encoder;
    const SimulatedCaptureDestination *m_destination;
    const SimulatedCaptureBufferFormat *m_bufferFormat;
    bool m_ready = false;
    qreal m_azimuthOffset = 0;
    int m_lastId = 0;
    QList<Request> m_pending;
    QTimer m_delivery;
};

#endif // SIMULATEDIMAGECAPTURE_H
