import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "SkyglassCameraModelSource"

    SkyglassCameraModel {
        id: model
        pins: [
            SkyglassCameraItem { message: "declared" }
        ]
    }

    // A binding on each of the new properties.
    QtObject {
        id: bound
        property url source: model.source
        property int status: model.status
        property string errorString: model.errorString
    }

    ListView {
        id: list
        width: 100; height: 400
        model: model
        delegate: Item {
            width: 100; height: 20
            property string row: message + "|" + infoBox
        }
    }

    function cleanup() {
        model.source = ""
        while (model.count > 1)
            model.remove(1)
    }

    function rows() {
        list.forceLayout()
        var rows = []
        for (var i = 0; i < list.count; ++i)
            rows.push(list.itemAtIndex(i).row)
        return rows
    }

    // The file's path, as the model names it in errorString.
    function pathOf(relative) {
        return Qt.resolvedUrl(relative).toString().replace(/^file:\/\//, "")
    }

    function load(relative) {
        model.source = relative
        compare(model.status, SkyglassCameraModel.Loading)
        tryVerify(function() { return model.status !== SkyglassCameraModel.Loading })
    }

    function test_statusIsImageStatus() {
        compare(SkyglassCameraModel.Null, Image.Null)
        compare(SkyglassCameraModel.Ready, Image.Ready)
        compare(SkyglassCameraModel.Loading, Image.Loading)
        compare(SkyglassCameraModel.Error, Image.Error)
        compare(bound.status, SkyglassCameraModel.Null)
    }

    function test_aRelativeSourceIsTheDocumentsNeighbour() {
        load("data/landmarks.geojson")
        compare(bound.status, SkyglassCameraModel.Ready)
        compare(bound.source, Qt.resolvedUrl("data/landmarks.geojson"))
        compare(bound.errorString, "")
        compare(rows(), ["declared|", "Louvre|#3060c0", "Notre-Dame|red"])
        compare(model.get(1).source, pathOf("data/icons/louvre.png"))
        fuzzyCompare(model.get(1).latitude, 48.8606, 1e-4)
    }

    function test_aNewSourceReplacesOnlyTheSourcesPins() {
        load("data/landmarks.geojson")
        model.append({ message: "appended" })
        expectWarning(pathOf("data/skipped.geojson") + ": feature 1 \"Seine\" skipped: not a Point")
        load("data/skipped.geojson")
        compare(rows(), ["declared|", "appended|", "Eiffel Tower|"])
    }

    function test_anErrorIsShown() {
        load("data/landmarks.geojson")
        var error = "cannot read " + pathOf("data/missing.geojson") + ": No such file or directory"
        expectWarning(error)
        load("data/missing.geojson")
        compare(bound.status, SkyglassCameraModel.Error)
        compare(bound.errorString, error)
        compare(rows(), ["declared|"])
        model.source = ""
        compare(bound.status, SkyglassCameraModel.Null)
        compare(bound.errorString, "")
    }
}
