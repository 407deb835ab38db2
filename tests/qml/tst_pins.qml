import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "Pins"

    SkyglassCameraModel {
        id: declared
        pins: [
            SkyglassCameraItem { latitude: 0; longitude: 0; message: "Null Island" },
            SkyglassCameraItem { latitude: 90; longitude: 0; message: "North Pole"; infoBox: "white" }
        ]
    }

    SkyglassCameraModel { id: appended }

    ListView {
        id: list
        width: 100; height: 400
        model: appended
        delegate: Item {
            width: 100; height: 20
            property string row: [message, latitude, longitude, infoBox, source].join("|")
        }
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
                          infoBox: "red", source: "tower.png" })
        appended.append({ message: "Bridge", latitude: "12.5" })
        appended.append({ message: "Odd", latitude: { nested: 1 }, longitude: null })
        compare(appended.rowCount(), 3)
        compare(list.count, 3)
        list.forceLayout()
        // Positions are stored in single precision.
        var first = list.itemAtIndex(0)
        verify(first !== null)
        compare(first.row, "Tower|48.8583984375|2.2945001125335693|red|tower.png")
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
}
