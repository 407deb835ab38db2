import QtQuick 2.15
import Skyglass 1.0
import SkyglassBench 1.0

BenchOverlay {
    model: pinModel
    // The heading as the simulated compass gives it, which the boxes of the
    // baselines (PinBoxes.qml) were placed for.
    trueNorth: false
    // On Qt 6 the capture resolution chooses the stream's format as well.
    resolution: frameSize
    Component.onCompleted: start(availableDevices[0])
}
