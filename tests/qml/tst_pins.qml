import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "Pins"
    width: 640; height: 480
    when: windowShown

    // An icon that can be read: a pin tells about one that cannot.
    readonly property string towerIcon: Qt.resolvedUrl("data/icons/tower.png")

    SkyglassCameraModel {
        id: declared
        pins: [
            SkyglassCameraItem { latitude: 0; longitude: 0; message: "Null Island" },
            SkyglassCameraItem { latitude: 90; longitude: 0; message: "North Pole"; infoBox: "white" }
        ]
    }

    SkyglassCameraModel { id: appended }

    SkyglassCameraModel { id: holder }

    ListView {
        id: list
        width: 100; height: 400
        model: appended
        delegate: Item {
            width: 100; height: 20
            property string row: [message, latitude, longitude, infoBox, source].join("|")
        }
    }

    // North of the simulated device's default position, which faces north.
    SkyglassCameraModel {
        id: ahead
        pins: [ SkyglassCameraItem { id: north; latitude: 48.8684; longitude: 2.2945; message: "North" } ]
    }

    ListView {
        id: aheadList
        width: 100; height: 100
        model: ahead
        delegate: Item {
            width: 100; height: 20
            property string row: message
        }
    }

    // No camera runs: only the pins make it repaint.
    SkyglassCamera {
        id: camera
        width: 640; height: 480
    }

    Component {
        id: pinType
        SkyglassCameraItem {}
    }

    Component {
        id: delegateComponent
        SkyglassCameraDelegate { latitude: 1.5; message: "delegate" }
    }

    function test_declaredPinsAreRows() {
        compare(declared.rowCount(), 2)
        compare(declared.pins.length, 2)
        compare(declared.pins[1].message, "North Pole")
    }

    function test_pinXIsItsCartesianCoordinate() {
        // x, y and z of a pin are kilometres on the Earth's sphere, not item geometry.
        fuzzyCompare(declared.pins[0].x, 6371, 0.001)
        fuzzyCompare(declared.pins[1].z, 6371, 0.001)
        fuzzyCompare(declared.pins[1].x, 0, 0.001)
    }

    function test_appendFromScriptObjects() {
        appended.append({ latitude: 48.8584, longitude: 2.2945, message: "Tower",
                          infoBox: "red", source: towerIcon })
        appended.append({ message: "Bridge", latitude: "12.5" })
        appended.append({ message: "Odd", latitude: { nested: 1 }, longitude: null })
        compare(appended.rowCount(), 3)
        compare(list.count, 3)
        list.forceLayout()
        // Positions are stored in single precision.
        var first = list.itemAtIndex(0)
        verify(first !== null)
        compare(first.row, "Tower|48.8583984375|2.2945001125335693|red|" + towerIcon)
        compare(list.itemAtIndex(1).row, "Bridge|12.5|0||")
        compare(list.itemAtIndex(2).row, "Odd|0|0||")
    }

    function test_delegateCarriesPinValues() {
        var delegate = delegateComponent.createObject(null)
        verify(delegate !== null)
        compare(delegate.message, "delegate")
        compare(delegate.latitude, 1.5)
        delegate.destroy()
    }

    function test_declaredPinEditReachesViewsAndOverlay() {
        aheadList.forceLayout()
        compare(aheadList.itemAtIndex(0).row, "North")
        north.message = "Nord"
        compare(aheadList.itemAtIndex(0).row, "Nord")

        camera.model = ahead
        tryCompare(camera, "pinsDrawn", 1, 10000)
        north.latitude = 48.8484 // behind the viewer now
        tryCompare(camera, "pinsDrawn", 0, 10000)
        camera.model = null
    }

    function test_destroyedPinLeavesModelAndOverlay() {
        var pin = pinType.createObject(null, { latitude: 48.8684, longitude: 2.2945, message: "Gone" })
        holder.pins = [pin]
        compare(holder.count, 1)
        camera.model = holder
        tryCompare(camera, "pinsDrawn", 1, 10000)
        pin.destroy()
        tryCompare(holder, "count", 0)
        tryCompare(camera, "pinsDrawn", 0, 10000)
        camera.model = null
    }
}
