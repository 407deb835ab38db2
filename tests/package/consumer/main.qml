import QtQuick 2.15
import QtQuick.Window 2.15
import Skyglass 1.0

// An application's screen: one landmark over the camera view.
Window {
    width: 640; height: 480; visible: true

    SkyglassCamera {
        objectName: "camera"
        anchors.fill: parent
        model: SkyglassCameraModel {
            pins: [
                SkyglassCameraItem { latitude: 48.8584; longitude: 2.2945; message: "Eiffel Tower" }
            ]
        }
        Component.onCompleted: start(availableDevices[0])
    }
}
