/*
 * Creates the controls behind one camera, hands them out by interface name and wires them
 * together. Camera state changes switch the viewfinder and image capture on or off, and a failed
 * viewfinder stream returns to the camera control as an error. The selected device sets the
 * direction for both viewfinder and capture, while requests from the shared simulated device reach
 * the camera and the locks.
 */
#include "simulatedcameraservice.h"

#include "simulatedcameracontrol.h"
#include "simulatedcameraexposure.h"
#include "simulatedcamerainfocontrol.h"
#include "simulatedcameralocks.h"
#include "simulatedcameras.h"
#include "simulatedcapturebufferformat.h"
#include "simulatedcapturedestination.h"
#include "simulateddeviceselector.h"
#include "simulatedimagecapture.h"
#include "simulatedimageencoder.h"
#include "simulatedviewfinder.h"

#include <simulateddevice.h>

SimulatedCameraService::SimulatedCameraService(QObject *parent)
    : QMediaService(parent)
    , m_camera(new SimulatedCameraControl(this))
    , m_selector(new SimulatedDeviceSelector(this))
    , m_viewfinder(new SimulatedViewfinder(this))
    , m_locks(new SimulatedCameraLocks(this))
{
    // These three come first because the image capture takes them in its constructor; they are
    // also registered as controls below.
    auto *encoder = new SimulatedImageEncoder(this);
    auto *destination = new SimulatedCaptureDestination(this);
    auto *bufferFormat = new SimulatedCaptureBufferFormat(this);
    m_capture = new SimulatedImageCapture(encoder, destination, bufferFormat, this);

    addControl(QCameraControl_iid, m_camera);
    addControl(QVideoDeviceSelectorControl_iid, m_selector);
    addControl(QCameraInfoControl_iid, new SimulatedCameraInfoControl(this));
    addControl(QVideoRendererControl_iid, m_viewfinder);
    addControl(QCameraImageCaptureControl_iid, m_capture);
    addControl(QImageEncoderControl_iid, encoder);
    addControl(QCameraCaptureDestinationControl_iid, destination);
    addControl(QCameraCaptureBufferFormatControl_iid, bufferFormat);
    addControl(QCameraLocksControl_iid, m_locks);
    addControl(QCameraExposureControl_iid, new SimulatedCameraExposure(this));

    // Must follow the creation of m_capture, since connecting also applies the selected camera to
    // it at once.
    connectControls();
    connectDevice();
}

QMediaControl *SimulatedCameraService::requestControl(const char *name)
{
    // An unknown name gives null. The keys are byte arrays, so names match by their text and not
    // by pointer.
    return m_controls.value(name);
}

void SimulatedCameraService::releaseControl(QMediaControl *)
{
    // The controls live as long as the service.
}

void SimulatedCameraService::addControl(const char *iid, QMediaControl *control)
{
    m_controls.insert(iid, control);
}

void SimulatedCameraService::connectControls()
{
    connect(m_camera, &QCameraControl::stateChanged, this, [this](QCamera::State state) {
        const bool active = state == QCamera::ActiveState;
        // Loaded counts as inactive here: going from Active to Loaded stops the viewfinder and
        // capture but keeps the locks.
        m_viewfinder->setActive(active);
        m_capture->setReadyForCapture(active);
        // Passing every supported lock is fine, as unlock ignores those that were not requested.
        if (state == QCamera::UnloadedState)
            m_locks->unlock(m_locks->supportedLocks());
    });
    // Queued: a refusing surface is found while the camera is still entering ActiveState.
    connect(m_viewfinder, &SimulatedViewfinder::streamFailed, m_camera,
            &SimulatedCameraControl::fail, Qt::QueuedConnection);
    // The signal also has an overload that carries the device name, so the int one must be picked
    // explicitly.
    connect(m_selector, QOverload<int>::of(&QVideoDeviceSelectorControl::selectedDeviceChanged),
            this, &SimulatedCameraService::selectCamera);
    // The signal reports only later changes, so the initial selection is applied by hand.
    selectCamera(m_selector->selectedDevice());
}

void SimulatedCameraService::connectDevice()
{
    SimulatedDevice *device = SimulatedDevice::instance();
    // The device is shared, so a disconnect request reaches the camera control of every live
    // service; those already unloaded ignore it.
    connect(device, &SimulatedDevice::cameraDisconnectRequested, m_camera,
            &SimulatedCameraControl::disconnectDevice);
    connect(device, &SimulatedDevice::lockRequested, m_locks, &SimulatedCameraLocks::lockRequested);
    connect(device, &SimulatedDevice::lockFailRequested, m_locks, &SimulatedCameraLocks::failRequested);
}

void SimulatedCameraService::selectCamera(int index)
{
    // The front camera gives 180 and the back one 0. Both receivers get the same offset, so a
    // captured picture looks the same way as the viewfinder.
    const qreal offset = SimulatedCameras::azimuthOffset(index);
    m_viewfinder->setAzimuthOffset(offset);
    m_capture->setAzimuthOffset(offset);
}
