import QtQuick 2.15
import SkyglassBench 1.0

LimitItem {}
