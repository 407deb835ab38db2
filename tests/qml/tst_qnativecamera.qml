import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "QNativeCamera"

    QNativeCamera {
        id: camera
        width: 64
        height: 48

        property var seen: []
        readonly property bool closed: cameraState === QNativeCamera.UnloadedState
        onSupportedWhiteBalanceModesChanged: seen.push("settings")
        onCameraStateChanged: seen.push(cameraState)
    }

    // A binding on every property of the item.
    QtObject {
        id: bound
        property int cameraState: camera.cameraState
        property var availableDevices: camera.availableDevices
        property string currentDevice: camera.currentDevice
        property bool frontCamera: camera.frontCamera
        property size resolution: camera.resolution
        property real exposureCompensation: camera.exposureCompensation
        property int fillMode: camera.fillMode
    }

    SignalSpy { id: errors; target: camera; signalName: "errorOccurred" }

    SignalSpy {
        id: stateChanges
        target: camera
        signalName: "cameraStateChanged"
    }

    function cleanup() {
        camera.stop()
        errors.clear()
    }

    function test_bindingsFollowTheItem() {
        compare(bound.availableDevices, simulatedCameras)
        camera.start(camera.availableDevices[1])
        compare(bound.currentDevice, simulatedCameras[1])
        compare(bound.frontCamera, true)
        tryCompare(bound, "cameraState", QNativeCamera.ActiveState, 10000)
        camera.resolution = Qt.size(320, 240)
        compare(bound.resolution, Qt.size(320, 240))
        camera.exposureCompensation = -1
        compare(bound.exposureCompensation, -1)
        camera.fillMode = QNativeCamera.Stretch
        compare(bound.fillMode, QNativeCamera.Stretch)
        camera.fillMode = QNativeCamera.Unscaled
    }

    function test_aNameNotListedIsAnError() {
        camera.start("no-such-camera")
        compare(errors.count, 1)
        compare(errors.signalArguments[0][0], "There is no camera named \"no-such-camera\"")
        compare(bound.currentDevice, "")
        compare(bound.cameraState, QNativeCamera.UnloadedState)
    }

    function test_startsTheFirstDevice() {
        verify(camera.availableDevices.length > 0)
        compare(camera.cameraState, QNativeCamera.UnloadedState)

        camera.start(camera.availableDevices[0])
        compare(camera.currentDevice, camera.availableDevices[0])
        compare(camera.frontCamera, false)
        tryCompare(camera, "cameraState", QNativeCamera.ActiveState, 5000)

        verify(stateChanges.count > 0)
        var seen = camera.seen
        compare(seen[seen.length - 1], QNativeCamera.ActiveState)
        compare(seen[seen.length - 2], "settings")

        camera.stop()
        compare(camera.cameraState, QNativeCamera.UnloadedState)
        compare(camera.currentDevice, "")
    }

    function test_bindingSeesTheCameraClosed() {
        camera.start(camera.availableDevices[0])
        tryCompare(camera, "cameraState", QNativeCamera.ActiveState, 5000)
        compare(camera.closed, false)

        camera.stop()
        compare(camera.closed, true)
    }
}
