import QtQuick
import QtMultimedia
import SkyglassBench 1.0

// The overlay as QML items over QtMultimedia's viewfinder.
Item {
    // First, so that it goes first: the VideoOutput it feeds must outlive it.
    VideoOutputFeed { videoOutput: output }
    VideoOutput {
        id: output
        anchors.fill: parent

        PinBoxes {}
    }
}
