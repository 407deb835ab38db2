import QtQuick
import QtMultimedia
import SkyglassBench 1.0

// QtMultimedia's viewfinder: the first camera in a capture session, shown by VideoOutput.
Item {
    // First, so that it goes first: the session announces one last frame to
    // the VideoOutput as it stops, which must still be there.
    VideoOutputFeed { videoOutput: output }
    VideoOutput {
        id: output
        anchors.fill: parent
    }
}
