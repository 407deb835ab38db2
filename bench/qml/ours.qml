import QtQuick 2.15
import SkyglassBench 1.0

BenchCamera {
    Component.onCompleted: start(availableDevices[0])
}
