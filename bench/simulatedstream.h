#ifndef SIMULATEDSTREAM_H
#define SIMULATEDSTREAM_H

class QCamera;
class QObject;

/*
 * The camera the Qt 6 viewfinder scenes stream from: the default camera
 * (the simulated back camera) in its format of the frame size set on the
 * simulated device. Qt 6's GStreamer backend streams a camera's largest
 * format unless asked for another, and the device's frame size steers only
 * Qt 5's simulated camera.
 */
namespace SimulatedStream {

// Not yet in a capture session: Qt 6.4 may fail the stream of a camera
// whose format changes while it is in one.
QCamera *camera(QObject *parent);

} // namespace SimulatedStream

#endif
