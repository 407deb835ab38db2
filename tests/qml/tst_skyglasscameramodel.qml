import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "SkyglassCameraModel"

    SkyglassCameraModel { id: model }

    SkyglassCameraModel {
        id: declared
        pins: [
            SkyglassCameraItem { message: "Null Island" },
            SkyglassCameraItem { message: "North Pole"; latitude: 90 }
        ]
    }

    // A binding on every property of the models.
    QtObject {
        id: bound
        property int count: model.count
        property int declaredCount: declared.count
        property int declaredLength: declared.pins.length
    }

    ListView {
        id: list
        width: 100; height: 400
        model: model
        delegate: Item {
            width: 100; height: 20
            property string row: message + "|" + latitude + "|" + infoBox
        }
    }

    function init() {
        model.append({ message: "Tower", latitude: 48.5, infoBox: "red" })
        model.append({ message: "Bridge", latitude: 12.5 })
        model.append({ message: "Arch", latitude: 1 })
    }

    function cleanup() {
        model.clear()
    }

    function rows() {
        var rows = []
        for (var i = 0; i < list.count; ++i)
            rows.push(list.itemAtIndex(i).row)
        return rows
    }

    function test_countFollowsTheRows() {
        compare(bound.count, 3)
        compare(bound.declaredCount, 2)
        compare(bound.declaredLength, 2)
        model.remove(0, 2)
        compare(bound.count, 1)
        model.clear()
        compare(bound.count, 0)
        compare(list.count, 0)
    }

    function test_getAnswersThePinOrNull() {
        compare(model.get(1).message, "Bridge")
        compare(model.get(3), null)
        compare(model.get(-1), null)
        compare(declared.get(1).latitude, 90)
    }

    function test_removeTakesRowsOutOfTheView() {
        verify(model.remove(1))
        list.forceLayout()
        compare(rows(), ["Tower|48.5|red", "Arch|1|"])
        expectWarning("SkyglassCameraModel: remove: 1 rows from row 2 are not among the 2 rows")
        verify(!model.remove(2))
        expectWarning("SkyglassCameraModel: remove: 3 rows from row 0 are not among the 2 rows")
        verify(!model.remove(0, 3))
        compare(list.count, 2)
    }

    function test_editedPinUpdatesItsDelegate_data() {
        return [
            { tag: "message", value: "Tour", row: "Tour|48.5|red" },
            { tag: "latitude", value: 10, row: "Tower|10|red" },
            { tag: "infoBox", value: "blue", row: "Tower|48.5|blue" }
        ]
    }

    function test_editedPinUpdatesItsDelegate(data) {
        list.forceLayout()
        var delegate = list.itemAtIndex(0)
        compare(delegate.row, "Tower|48.5|red")
        model.get(0)[data.tag] = data.value
        compare(delegate.row, data.row)
    }
}
