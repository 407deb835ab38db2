import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "SkyglassCameraItem"

    // Icons that can be read: a pin tells about one that cannot.
    readonly property string towerIcon: Qt.resolvedUrl("data/icons/tower.png")
    readonly property string louvreIcon: Qt.resolvedUrl("data/icons/louvre.png")

    SkyglassCameraItem {
        id: pin
        latitude: 48.8584; longitude: 2.2945
        message: "Eiffel Tower"; infoBox: "red"; source: towerIcon
    }

    // A binding on every property of the pin.
    QtObject {
        id: bound
        property real latitude: pin.latitude
        property real longitude: pin.longitude
        property string message: pin.message
        property string infoBox: pin.infoBox
        property string source: pin.source
        property real x: pin.x
        property real y: pin.y
        property real z: pin.z
    }

    function init() {
        pin.latitude = 0
        pin.longitude = 0
    }

    function test_bindingsFollowThePin_data() {
        return [
            { tag: "latitude", property: "latitude", value: 90,
              expected: { latitude: 90, x: 0, y: 0, z: 6371 } },
            { tag: "longitude", property: "longitude", value: 90,
              expected: { longitude: 90, x: 0, y: 6371, z: 0 } },
            { tag: "message", property: "message", value: "Louvre", expected: { message: "Louvre" } },
            { tag: "infoBox", property: "infoBox", value: "#3060c0", expected: { infoBox: "#3060c0" } },
            { tag: "source", property: "source", value: louvreIcon, expected: { source: louvreIcon } }
        ]
    }

    function test_bindingsFollowThePin(data) {
        compare(bound.x, 6371)
        pin[data.property] = data.value
        for (var name in data.expected) {
            var expected = data.expected[name]
            if (typeof expected === "number")
                fuzzyCompare(bound[name], expected, 0.001)
            else
                compare(bound[name], expected)
        }
    }
}
