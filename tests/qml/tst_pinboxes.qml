import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

// What a document sees of the boxes: the pin at a point, a click on one,
// and the labels' font.
SkyglassTestCase {
    name: "PinBoxes"
    width: 640; height: 480
    when: windowShown
    visible: true // a TestCase is not, and an item that is not shown takes no clicks

    SkyglassCameraModel { id: pins }

    SkyglassCamera {
        id: camera
        width: 640; height: 480
        model: pins

        // Covers the lower half only: a click there is the child's.
        MouseArea {
            id: child
            x: 0; y: 240; width: 640; height: 240
            property int clicks: 0
            onClicked: ++clicks
        }
    }

    // Either size set on the default font, as README's example does: no warning.
    SkyglassCamera { id: pixelSized; labelFont.pixelSize: 14 }
    SkyglassCamera { id: pointSized; labelFont.pointSize: 8 }

    QtObject {
        id: bound
        property font labelFont: camera.labelFont
    }

    SignalSpy { id: clicked; target: camera; signalName: "pinClicked" }
    SignalSpy { id: fontSpy; target: camera; signalName: "labelFontChanged" }

    function init() {
        // North of the simulated device's default position, which faces north:
        // straight ahead, its box from (220, 75) to (420, 125).
        pins.append({ latitude: 48.8684, longitude: 2.2945, message: "North" })
        tryCompare(camera, "pinsDrawn", 1, 10000)
    }

    function cleanup() {
        pins.clear()
        clicked.clear()
        fontSpy.clear()
        camera.labelFont = Qt.font({ family: "Arial", pointSize: 5 })
    }

    function test_pinAt() {
        tryVerify(function() { return camera.pinAt(300, 100) !== null }, 10000)
        compare(camera.pinAt(300, 100).message, "North")
        compare(camera.pinAt(300, 200), null)
        compare(camera.pinAt(-1, 100), null)
    }

    function test_clickOnABox() {
        tryVerify(function() { return camera.pinAt(300, 100) !== null }, 10000)
        mouseClick(camera, 300, 100)
        compare(clicked.count, 1)
        compare(clicked.signalArguments[0][0].message, "North")
        mouseClick(camera, 300, 200)
        compare(clicked.count, 1)
    }

    function test_aChildKeepsItsClick() {
        // Rows from 77 down every 20 pixels: row 9's box reaches 75 + 180 to 305.
        for (var i = 0; i < 9; ++i)
            pins.append({ latitude: 48.8684, longitude: 2.2945, message: "Row " + (i + 1) })
        tryVerify(function() { return camera.pinAt(300, 250) !== null }, 10000)
        mouseClick(child, 300, 10)
        compare(child.clicks, 1)
        compare(clicked.count, 0)
    }

    function test_labelFontBinding() {
        compare(bound.labelFont.family, "Arial")
        compare(bound.labelFont.pointSize, 5)
        camera.labelFont = Qt.font({ family: "DejaVu Sans", pixelSize: 40 })
        compare(fontSpy.count, 1)
        compare(bound.labelFont.pixelSize, 40)
        // Two lines of 40 pixels need a box higher than 50, from 75 down.
        tryVerify(function() { return camera.pinAt(300, 140) !== null }, 10000)
    }

    function test_eitherSizeOfTheDefaultFont() {
        compare(pixelSized.labelFont.family, "Arial")
        compare(pixelSized.labelFont.pixelSize, 14)
        compare(pointSized.labelFont.family, "Arial")
        compare(pointSized.labelFont.pointSize, 8)
    }
}
