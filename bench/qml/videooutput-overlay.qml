import QtQuick 2.15
import QtMultimedia 5.15
import SkyglassBench 1.0

// The overlay as QML items over QtMultimedia's viewfinder: the same boxes,
// squares, icons and labels where the overlay item paints them.
VideoOutput {
    source: Camera { deviceId: "sim-back" }
    filters: [ FrameCountFilter {} ]

    Repeater {
        model: pinBoxes
        Item {
            x: modelData.x
            y: modelData.y
            Rectangle { width: 200; height: 50; color: "#464646"; opacity: 0.5 }
            Rectangle { width: 50; height: 50; color: modelData.colour }
            Image { width: 50; height: 50; source: modelData.icon }
            Text {
                x: 60; y: 2; width: 150; height: 46
                color: "white"
                text: modelData.label
                font.family: "Arial"
                font.pointSize: 5
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
