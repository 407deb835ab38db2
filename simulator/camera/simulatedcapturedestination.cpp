/*
 * Holds the destinations of still captures as flags; a new set is stored and signalled only when
 * it differs and is not empty.
 */
#include "simulatedcapturedestination.h"

SimulatedCaptureDestination::SimulatedCaptureDestination(QObject *parent)
    : QCameraCaptureDestinationControl(parent)
{
}

bool SimulatedCaptureDestination::isCaptureDestinationSupported(
    QCameraImageCapture::CaptureDestinations destination) const
{
    // Any non-empty combination passes; the empty set, which would send a capture nowhere, is
    // refused.
    return destination != QCameraImageCapture::CaptureDestinations();
}

QCameraImageCapture::CaptureDestinations SimulatedCaptureDestination::captureDestination() const
{
    return m_destination;
}

void SimulatedCaptureDestination::setCaptureDestination(
    QCameraImageCapture::CaptureDestinations destination)
{
    if (destination == m_destination || !isCaptureDestinationSupported(destination))
        return;
    m_destination = destination;
    Q_EMIT captureDestinationChanged(destination);
}
