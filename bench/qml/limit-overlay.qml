import QtQuick 2.15
import SkyglassBench 1.0

// The overlay as QML items over the limit item.
LimitItem {
    PinBoxes {}
}
