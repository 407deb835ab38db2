import QtQuick 2.15
import QtTest 1.2
import Skyglass 1.0

SkyglassTestCase {
    name: "SkyglassCameraDelegate"

    SkyglassCameraDelegate {
        id: delegate
        latitude: 1.5; longitude: -0.5
        message: "Harbour"; infoBox: "#ff8800"; source: "harbour.png"
    }

    // A binding on every property of the delegate.
    QtObject {
        id: bound
        property real latitude: delegate.latitude
        property real longitude: delegate.longitude
        property string message: delegate.message
        property string infoBox: delegate.infoBox
        property string source: delegate.source
    }

    function test_bindingsFollowTheDelegate_data() {
        return [
            { tag: "latitude", value: 45.25 },
            { tag: "longitude", value: 7.75 },
            { tag: "message", value: "Pier" },
            { tag: "infoBox", value: "navy" },
            { tag: "source", value: "pier.png" }
        ]
    }

    function test_bindingsFollowTheDelegate(data) {
        verify(bound[data.tag] !== data.value)
        delegate[data.tag] = data.value
        compare(bound[data.tag], data.value)
        // Only stored: the component itself is untouched.
        compare(delegate.url, "")
        compare(delegate.status, Component.Null)
    }
}
