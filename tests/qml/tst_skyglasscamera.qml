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

    // A binding on every property of the item.
    QtObject {
        id: bound
        property var model: camera.model
        property int distance: camera.distance
        property int pinsDrawn: camera.pinsDrawn
        property bool offscreenArrows: camera.offscreenArrows
        property real fieldOfView: camera.fieldOfView
        property real heading: camera.heading
        property real magneticDeclination: camera.magneticDeclination
        property bool trueNorth: camera.trueNorth
        property bool positionFilter: camera.positionFilter
        property var coordinate: camera.coordinate
        property bool hasFix: camera.coordinate.isValid
        property string picturesFolder: camera.picturesFolder
        property int cameraState: camera.cameraState
        property var availableDevices: camera.availableDevices
        property string currentDevice: camera.currentDevice
        property bool frontCamera: camera.frontCamera
        property size resolution: camera.resolution
        property real exposureCompensation: camera.exposureCompensation
        property int fillMode: camera.fillMode
        property bool readyForCapture: camera.readyForCapture
    }

    SignalSpy { id: saved; target: camera; signalName: "imageSaved" }
    SignalSpy { id: failed; target: camera; signalName: "captureFailed" }
    SignalSpy { id: delegateSpy; target: camera; signalName: "delegateChanged" }
    SignalSpy { id: fieldOfViewSpy; target: camera; signalName: "fieldOfViewChanged" }
    SignalSpy { id: fillModeSpy; target: camera; signalName: "fillModeChanged" }
    SignalSpy { id: trueNorthSpy; target: camera; signalName: "trueNorthChanged" }
    SignalSpy { id: positionFilterSpy; target: camera; signalName: "positionFilterChanged" }
    SignalSpy { id: offscreenArrowsSpy; target: camera; signalName: "offscreenArrowsChanged" }

    function readFile(fileName) {
        var request = new XMLHttpRequest()
        request.open("GET", "file://" + fileName, false)
        request.responseType = "arraybuffer"
        request.send()
        return request.response ? new Uint8Array(request.response) : new Uint8Array(0)
    }

    function cleanup() {
        camera.stop()
        camera.picturesFolder = undefined
        camera.distance = -1
        camera.model = null
        pins.clear()
        saved.clear()
        failed.clear()
    }

    function test_bindingsFollowTheItem() {
        // The simulated device's default: Champ de Mars, facing north.
        tryCompare(bound, "hasFix", true)
        fuzzyCompare(bound.coordinate.latitude, 48.8584, 1e-6)
        fuzzyCompare(bound.coordinate.longitude, 2.2945, 1e-6)
        compare(bound.heading, 0)
        camera.distance = 250
        compare(bound.distance, 250)
        compare(bound.fieldOfView, camera.fieldOfView)
        camera.model = pins
        compare(bound.model, pins)
        verify(/\/Pictures$/.test(bound.picturesFolder), bound.picturesFolder)
        camera.picturesFolder = "/tmp/elsewhere"
        compare(bound.picturesFolder, "/tmp/elsewhere")
        camera.picturesFolder = undefined // the default again
        verify(/\/Pictures$/.test(bound.picturesFolder), bound.picturesFolder)
        camera.resolution = Qt.size(640, 480)
        compare(bound.resolution, Qt.size(640, 480))
        camera.exposureCompensation = 0.5
        compare(bound.exposureCompensation, 0.5)
        camera.start(camera.availableDevices[0])
        compare(bound.currentDevice, camera.availableDevices[0])
        compare(bound.frontCamera, false)
        tryCompare(bound, "cameraState", SkyglassCamera.ActiveState, 10000)
    }

    function test_pinsDrawnFollowsThePaint() {
        pins.append({ latitude: 48.8684, longitude: 2.2945, message: "North" })
        camera.model = pins
        tryCompare(bound, "pinsDrawn", 1, 10000)
        camera.distance = 100
        tryCompare(bound, "pinsDrawn", 0, 10000)
    }

    function test_captureFailsWhereNothingCanBeWritten() {
        camera.picturesFolder = "/proc"
        camera.start(camera.availableDevices[0])
        tryCompare(camera, "cameraState", SkyglassCamera.ActiveState, 10000)
        camera.captureImage()
        failed.wait(10000)
        verify(/^Could not write \/proc\/skyglass-/.test(failed.signalArguments[0][0]), failed.signalArguments[0][0])
        compare(saved.count, 0)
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

    function test_readyForCapture() {
        compare(bound.readyForCapture, false)
        compare(camera.captureImage(), -1)
        failed.wait(10000)
        compare(failed.signalArguments[0][0], "The camera is not ready to capture")
        camera.start(camera.availableDevices[0])
        tryCompare(bound, "readyForCapture", true, 10000)
        verify(camera.captureImage() >= 0)
        saved.wait(10000)
        camera.stop()
        compare(bound.readyForCapture, false)
        compare(failed.count, 1)
    }

    function test_offscreenArrows() {
        compare(bound.offscreenArrows, false)
        camera.offscreenArrows = true
        compare(bound.offscreenArrows, true)
        camera.offscreenArrows = true
        compare(offscreenArrowsSpy.count, 1)
        camera.offscreenArrows = false
        compare(bound.offscreenArrows, false)
        compare(offscreenArrowsSpy.count, 2)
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

    function test_trueNorthAndPositionFilter() {
        // Facing true north in Paris, where magnetic north lies a little east of it.
        tryVerify(function() { return !isNaN(bound.magneticDeclination) })
        verify(bound.magneticDeclination > 0 && bound.magneticDeclination < 5, bound.magneticDeclination)
        compare(bound.trueNorth, true)
        compare(bound.positionFilter, true)
        fuzzyCompare(bound.heading, 0, 1e-3)
        camera.trueNorth = false
        compare(trueNorthSpy.count, 1)
        compare(bound.trueNorth, false)
        fuzzyCompare(bound.heading, 360 - bound.magneticDeclination, 1e-3)
        camera.trueNorth = true
        fuzzyCompare(bound.heading, 0, 1e-3)
        // Fixes without an accuracy, as the simulated device gives by default, pass through either way.
        camera.positionFilter = false
        compare(positionFilterSpy.count, 1)
        compare(bound.positionFilter, false)
        fuzzyCompare(bound.coordinate.latitude, 48.8584, 1e-6)
        camera.positionFilter = true
        compare(positionFilterSpy.count, 2)
    }
}
