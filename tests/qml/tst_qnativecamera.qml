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
        onSupportedWhiteBalanceModesChanged: seen.push("settings")
        onCameraStateChanged: seen.push(cameraState)
    }

    SignalSpy {
        id: stateChanges
        target: camera
        signalName: "cameraStateChanged"
    }

    function cleanup() {
        camera.stop()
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
}
