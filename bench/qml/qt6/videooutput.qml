import QtQuick
import QtMultimedia
import SkyglassBench 1.0

// QtMultimedia's viewfinder: the frames of the first camera, shown by VideoOutput.
Item {
    // First, so that it goes first: the VideoOutput it feeds must outlive it.
    VideoOutputFeed { videoOutput: output }
    VideoOutput {
        id: output
        anchors.fill: parent
    }
}
