import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "SkyglassRadar"
    width: 200; height: 200
    when: windowShown

    SkyglassCameraModel { id: pins }
    SkyglassCamera { id: camera; model: pins; distance: 2000 }

    SkyglassRadar {
        id: radar
        camera: camera
        width: 200; height: 200
    }

    SignalSpy { id: cameraSpy; target: radar; signalName: "cameraChanged" }

    function cleanup() {
        pins.clear()
        radar.camera = camera
        cameraSpy.clear()
    }

    function test_camera() {
        compare(radar.camera, camera)
        cameraSpy.clear()
        radar.camera = null
        compare(radar.camera, null)
        compare(cameraSpy.count, 1)
    }

    // A pin where the device stands is drawn at the disc's centre, whatever the heading.
    function test_pinAtTheCentre() {
        tryVerify(function() { return camera.coordinate.isValid }, 5000)
        pins.append({ latitude: camera.coordinate.latitude, longitude: camera.coordinate.longitude,
                      message: "Here", infoBox: "red" })
        tryVerify(function() { return radar.pinAt(100, 100) !== null }, 5000)
        compare(radar.pinAt(100, 100).message, "Here")
        compare(radar.pinAt(10, 10), null)
    }
}
