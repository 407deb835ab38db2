import QtQuick 2.15
import QtMultimedia 5.15
import SkyglassBench 1.0

VideoOutput {
    source: Camera { deviceId: "sim-back" }
    filters: [ FrameCountFilter {} ]
}
