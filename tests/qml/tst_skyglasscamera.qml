import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "SkyglassCamera"
    width: 640; height: 480
    when: windowShown

    SkyglassCameraModel { id: pins }

    SkyglassCamera {
        id: camera
        width: 640; height: 480
    }

    SignalSpy { id: saved; target: camera; signalName: "imageSaved" }
    SignalSpy { id: delegateSpy; target: camera; signalName: "delegateChanged" }
    SignalSpy { id: fieldOfViewSpy; target: camera; signalName: "fieldOfViewChanged" }
    SignalSpy { id: fillModeSpy; target: camera; signalName: "fillModeChanged" }

    function readFile(fileName) {
        var request = new XMLHttpRequest()
        request.open("GET", "file://" + fileName, false)
        request.responseType = "arraybuffer"
        request.send()
        return request.response ? new Uint8Array(request.response) : new Uint8Array(0)
    }

    function test_captureWritesAPictureWithPins() {
        compare(camera.model, null)
        compare(camera.distance, -1)
        // North of the simulated device's default position, which faces north.
        pins.append({ latitude: 48.8684, longitude: 2.2945, message: "North", infoBox: "red" })
        camera.model = pins
        compare(camera.model, pins)

        camera.start(camera.availableDevices[0])
        tryCompare(camera, "cameraState", SkyglassCamera.ActiveState, 10000)
        camera.captureImage()
        saved.wait(10000)

        var fileName = saved.signalArguments[0][0]
        verify(fileName.indexOf("/skyglass-") > 0, fileName)
        var bytes = readFile(fileName)
        verify(bytes.length > 1000, "picture of " + bytes.length + " bytes")
        compare([bytes[0], bytes[1]], [0xff, 0xd8]) // a JPEG
        camera.stop()
        compare(delegateSpy.count, 0)
    }

    function test_fieldOfViewAndFillMode() {
        compare(camera.fieldOfView, 0)
        compare(camera.fillMode, SkyglassCamera.Unscaled)
        camera.fieldOfView = 62.5
        camera.fillMode = SkyglassCamera.PreserveAspectCrop
        compare(camera.fieldOfView, 62.5)
        compare(camera.fillMode, SkyglassCamera.PreserveAspectCrop)
        compare(fieldOfViewSpy.count, 1)
        compare(fillModeSpy.count, 1)
        camera.fieldOfView = 0
        camera.fillMode = SkyglassCamera.Unscaled
    }
}
