/*
 * Declares the control that keeps the capture destination flags, which the image capture reads
 * when it takes a picture, so a later change leaves queued captures alone.
 */
#ifndef SIMULATEDCAPTUREDESTINATION_H
#define SIMULATEDCAPTUREDESTINATION_H

#include <QCameraCaptureDestinationControl>

//! Where still captures go: a file (the default), a buffer, or both.
class SimulatedCaptureDestination : public QCameraCaptureDestinationControl
{
    Q_OBJECT

public:
    explicit SimulatedCaptureDestination(QObject *parent = nullptr);

    bool isCaptureDestinationSupported(QCameraImageCapture::CaptureDestinations destination) const override;
    QCameraImageCapture::CaptureDestinations captureDestination() const override;
    void setCaptureDestination(QCameraImageCapture::CaptureDestinations destination) override;

private:
    // Never empty, because the setter refuses an empty set.
    QCameraImageCapture::CaptureDestinations m_destination = QCameraImageCapture::CaptureToFile;
};

#endif // SIMULATEDCAPTUREDESTINATION_H
