import QtQuick 2.15
import Skyglass 1.0
import SkyglassBench 1.0

BenchOverlay {
    model: pinModel
    // On Qt 6 the capture resolution chooses the stream's format as well.
    resolution: frameSize
    Component.onCompleted: start(availableDevices[0])
}
