#ifndef SIMULATEDENVIRONMENT_H
#define SIMULATEDENVIRONMENT_H

#include <skyglass_simulator_export.h>

#include <QByteArray>
#include <QList>

class SceneView;
class SimulatedDevice;

/*!
    The simulated device's settings from the environment, read once when the
    device is first used. A value that is malformed, or that the device's
    setter refuses, is ignored with a warning and the default kept.
    SceneView reads those the picture depends on (heading, sweep, pitch,
    roll, field of view) when it is first used, also in a program without a
    SimulatedDevice; the device reads the others.

    - SKYGLASS_SIM_HEADING     compass heading in degrees (default 0, north)
    - SKYGLASS_SIM_SWEEP       heading sweep in degrees per second, at most
                               SimulatedDevice::FastestSweep either way (default 0, fixed)
    - SKYGLASS_SIM_HEADING_NOISE  standard deviation in degrees of Gaussian noise on each compass
                               reading, at most SimulatedDevice::LargestHeadingNoise (default 0)
    - SKYGLASS_SIM_SEED        whole number that starts the noise, so that a run repeats exactly
                               (default: a different start each run)
    - SKYGLASS_SIM_POSITION    "lat,lon" or "lat,lon,alt" in degrees and metres
                               (default 48.8584,2.2945, the Eiffel Tower)
    - SKYGLASS_SIM_DECLINATION degrees the magnetic north lies east of true north, at most
                               SimulatedDevice::LargestDeclination either way (default: the World
                               Magnetic Model's at the position); the compass reads the heading less it
    - SKYGLASS_SIM_POSITION_NOISE  standard deviation in metres of Gaussian noise on each fix, north and
                               east, at most SimulatedDevice::LargestPositionNoise (default 0); the
                               fixes then report it as their horizontal accuracy
    - SKYGLASS_SIM_OUTLIERS    share of fixes, 0 to 1, thrown SKYGLASS_SIM_OUTLIER_DISTANCE away (default 0)
    - SKYGLASS_SIM_OUTLIER_DISTANCE  metres an outlier lies off, above 0 and at most
                               SimulatedDevice::FarthestOutlier (default 80)
    - SKYGLASS_SIM_NMEA        NMEA log file replayed as the position (overrides the position)
    - SKYGLASS_SIM_PITCH       degrees the back camera looks above the horizon, below
                               SimulatedDevice::SteepestPitch either way (default 0)
    - SKYGLASS_SIM_ROLL        degrees the device is turned clockwise as its user sees the screen,
                               at most SimulatedDevice::LargestRoll either way (default 0). The
                               accelerometer reads the gravity of a device held so, and with
                               SKYGLASS_SIM_FOV the scene is seen through the pitched and turned lens.
    - SKYGLASS_SIM_FRAME_RATE  viewfinder frames per second, 1..SimulatedDevice::FastestFrameRate (default 30)
    - SKYGLASS_SIM_FRAME_SIZE  viewfinder frame size "WIDTHxHEIGHT", at most
                               SimulatedDevice::LargestFrameSide each way (default 640x480)
    - SKYGLASS_SIM_FOV         the camera's horizontal field of view in degrees, a pinhole lens
                               (default 0: 4 pixels per degree at 640 pixels wide)
    - SKYGLASS_SIM_FRAME_FORMAT  the one format skyglasssrc offers, by its GStreamer name: one of
                               frameFormats() (default: BGRx or BGRA, 32-bit RGB)
    - SKYGLASS_SIM_FRAME_PADDING  bytes after the pixels of every line of each plane in
                               skyglasssrc's frames, a multiple of 4 up to LargestLinePadding, as a
                               camera aligns its lines (default 0)
*/
namespace SimulatedEnvironment {

//! How skyglasssrc lays out its frames.
struct FrameLayout {
    QByteArray format; // empty: the element's own 32-bit RGB
    int padding = 0;
};

constexpr int LargestLinePadding = 256;

//! The GStreamer names of the formats skyglasssrc makes.
SKYGLASS_SIMULATOR_EXPORT QList<QByteArray> frameFormats();
//! SKYGLASS_SIM_FRAME_FORMAT and SKYGLASS_SIM_FRAME_PADDING, as they are now.
SKYGLASS_SIMULATOR_EXPORT FrameLayout frameLayout();

//! The heading, sweep, pitch, roll and field of view.
void applyScene(SceneView *view);
//! Everything else.
void apply(SimulatedDevice *device);

} // namespace SimulatedEnvironment

#endif // SIMULATEDENVIRONMENT_H
