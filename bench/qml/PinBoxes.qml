import QtQuick 2.15

// The overlay as QML items: the same boxes, squares, icons and labels where
// the overlay item paints them.
Repeater {
    model: pinBoxes
    Item {
        x: modelData.x
        y: modelData.y
        Rectangle { width: 200; height: 50; color: "#464646"; opacity: 0.5 }
        Rectangle { width: 50; height: 50; color: modelData.colour }
        Image { width: 50; height: 50; source: modelData.icon }
        Text {
            x: 60; y: 2; width: 150; height: 46
            color: "white"
            text: modelData.label
            font.family: "Arial"
            font.pointSize: 5
            wrapMode: Text.WordWrap
            verticalAlignment: Text.AlignVCenter
        }
    }
}
