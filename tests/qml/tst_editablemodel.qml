import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

// The model edited as a document edits a ListModel: through its methods and
// from a view's delegates.
SkyglassTestCase {
    name: "EditableModel"

    SkyglassCameraModel { id: pins }

    ListView {
        id: list
        width: 100; height: 400
        model: pins
        delegate: Item {
            width: 100; height: 20
            property string row: message + "|" + latitude
            function rename(text) { model.message = text }
            function moveTo(degrees) { model.latitude = degrees }
        }
    }

    function init() {
        pins.append({ message: "Tower", latitude: 48.5 })
        pins.append({ message: "Bridge", latitude: 12.5 })
        pins.append({ message: "Arch", latitude: 1 })
    }

    function cleanup() {
        pins.clear()
    }

    function rows() {
        list.forceLayout()
        var rows = []
        for (var i = 0; i < list.count; ++i)
            rows.push(list.itemAtIndex(i).row)
        return rows
    }

    function test_delegateEditsItsPin() {
        list.forceLayout()
        list.itemAtIndex(1).rename("Pont")
        list.itemAtIndex(2).moveTo(2.5)
        compare(pins.get(1).message, "Pont")
        compare(pins.get(2).latitude, 2.5)
        compare(rows(), ["Tower|48.5", "Pont|12.5", "Arch|2.5"])
    }

    function test_methodsAsOnAListModel_data() {
        return [
            { tag: "insert", edit: function() { pins.insert(1, { message: "Gate", latitude: 3 }) },
              rows: ["Tower|48.5", "Gate|3", "Bridge|12.5", "Arch|1"] },
            { tag: "set", edit: function() { pins.set(0, { message: "Tour" }) },
              rows: ["Tour|48.5", "Bridge|12.5", "Arch|1"] },
            { tag: "set at the end", edit: function() { pins.set(3, { message: "Gate" }) },
              rows: ["Tower|48.5", "Bridge|12.5", "Arch|1", "Gate|0"] },
            { tag: "setProperty", edit: function() { pins.setProperty(2, "latitude", 7) },
              rows: ["Tower|48.5", "Bridge|12.5", "Arch|7"] },
            { tag: "move", edit: function() { pins.move(0, 1, 2) },
              rows: ["Arch|1", "Tower|48.5", "Bridge|12.5"] },
            { tag: "remove", edit: function() { pins.remove(1) },
              rows: ["Tower|48.5", "Arch|1"] }
        ]
    }

    function test_methodsAsOnAListModel(data) {
        compare(rows(), ["Tower|48.5", "Bridge|12.5", "Arch|1"])
        data.edit()
        compare(rows(), data.rows)
        compare(pins.count, data.rows.length)
    }
}
