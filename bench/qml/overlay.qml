import QtQuick 2.15
import Skyglass 1.0
import SkyglassBench 1.0

BenchOverlay {
    model: pinModel
    Component.onCompleted: start(availableDevices[0])
}
