import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import Skyglass 1.0
import SkyglassViewer 1.0

// The simulated camera's frames are 640 x 480: the window shows them 1:1.
Window {
    id: window
    width: 640
    height: 480
    visible: true
    title: qsTr("Skyglass viewer")
    color: "black"

    readonly property int distanceLimit: Viewer.distanceLimits[Math.round(limitSlider.value)]

    function metres(distance) {
        return distance >= 1000 ? (distance / 1000) + " km" : distance + " m"
    }

    SkyglassCamera {
        id: camera
        anchors.fill: parent
        model: Viewer.pins
        distance: window.distanceLimit
        fieldOfView: Viewer.fieldOfView
        fillMode: Viewer.fillMode
        smoothing: Viewer.smoothing
        followTilt: Viewer.followTilt
        picturesFolder: Viewer.picturesFolder !== "" ? Viewer.picturesFolder : undefined
        focus: true

        Keys.onSpacePressed: captureImage()
        Keys.onLeftPressed: Viewer.turn(-5)
        Keys.onRightPressed: Viewer.turn(5)
        Keys.onUpPressed: limitSlider.increase()
        Keys.onDownPressed: limitSlider.decrease()

        onImageSaved: function(fileName) {
            savedLabel.text = qsTr("Saved %1").arg(fileName)
            Viewer.reportSaved("picture", fileName)
        }
        onCaptureFailed: function(message) { savedLabel.text = qsTr("Not saved: %1").arg(message) }

        Component.onCompleted: {
            // Frames of the window's size where the resolution chooses them.
            if (Viewer.framesFollowResolution)
                resolution = Qt.size(window.width, window.height)
            if (Viewer.device !== "")
                start(Viewer.device)
            else if (availableDevices.length > 0)
                start(availableDevices[0])
            else
                console.warn(Qt.application.name + ": no camera found; try --simulate")
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: statusLine.implicitHeight + 6
        color: "#a0000000"

        Text {
            id: statusLine
            anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
            color: "white"
            font.pixelSize: 12
            text: {
                const where = camera.coordinate.isValid
                    ? camera.coordinate.latitude.toFixed(4) + ", " + camera.coordinate.longitude.toFixed(4)
                    : qsTr("no fix")
                const declination = camera.magneticDeclination
                const magnetic = isNaN(declination) ? qsTr("declination unknown")
                    : qsTr("declination %1° %2").arg(Math.abs(declination).toFixed(1))
                        .arg(declination < 0 ? qsTr("W") : qsTr("E"))
                return qsTr("heading %1°   %2   %3   %4 of %5 pins drawn%6")
                    .arg(camera.heading.toFixed(0)).arg(magnetic).arg(where).arg(camera.pinsDrawn)
                    .arg(Viewer.pins.count).arg(Viewer.simulated ? qsTr("   (simulated device)") : "")
            }
        }
    }

    Text {
        id: savedLabel
        anchors { left: parent.left; right: parent.right; bottom: controls.top; margins: 6 }
        color: "white"
        style: Text.Outline
        font.pixelSize: 12
        elide: Text.ElideMiddle
    }

    Rectangle {
        id: controls
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 48
        color: "#a0000000"

        Row {
            anchors { fill: parent; margins: 4 }
            spacing: 12

            Button {
                text: qsTr("Capture")
                focusPolicy: Qt.NoFocus
                onClicked: camera.captureImage()
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                text: qsTr("Distance limit")
            }
            Slider {
                id: limitSlider
                anchors.verticalCenter: parent.verticalCenter
                width: 220
                from: 0
                to: Viewer.distanceLimits.length - 1
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: Viewer.initialDistanceIndex
                focusPolicy: Qt.NoFocus
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                text: window.distanceLimit === -1 ? qsTr("no limit") : window.metres(window.distanceLimit)
            }
        }
    }
}
