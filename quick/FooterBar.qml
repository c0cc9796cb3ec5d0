import QtQuick
import Sorvanel

// Stand-in for the host's footer key bar: eleven touch keys, each showing its
// picture or its number. A tap on a key 1 to 10 executes its function; key 11
// leaves that to the panel's countdown. The panel gives keyVisible, keyCode and
// keyPicture, indexed by key number, and hears keyDown and keyUp.
FooterInput {
    id: bar
    property var keyCode: []
    property var keyPicture: []
    property var panel: null

    onTapped: key => { if (panel) panel.executeKey(key) }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#3a5a75" }
            GradientStop { position: 1; color: "#233d55" }
        }
    }
    Repeater {
        // Each key is given the bar as its model data: Qt 6.4's qmllint takes a delegate's
        // use of an id of this file for an unqualified access.
        model: Array(11).fill(bar)
        Rectangle {
            id: key
            required property int index
            required property var modelData
            readonly property int number: index + 1
            readonly property var place: modelData.keyRect(number, modelData.width, modelData.height)
            readonly property var inside: modelData.keyInside(number, modelData.width, modelData.height)
            readonly property bool shown: modelData.keyVisible[number] === true
            readonly property bool down: modelData.heldKeys[number] === true
            readonly property string picture: modelData.keyPicture[number] || ""
            x: place.x; y: place.y; width: place.width; height: place.height
            color: !shown ? "transparent" : down ? "#acacac" : "#c0c0c0"
            border.color: shown ? (down ? "#5a5a5a" : "#f4f4f4") : "#1e3246"
            border.width: 1
            Image {
                // As large as it is, and smaller where the key has less room.
                visible: key.shown && key.picture !== ""
                source: key.picture
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: key.down ? 1 : 0
                anchors.verticalCenterOffset: key.down ? 1 : 0
                width: Math.min(implicitWidth, key.inside.width)
                height: Math.min(implicitHeight, key.inside.height)
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Text {
                visible: key.shown && key.picture === ""
                anchors.centerIn: parent
                text: key.number
                color: "#1e3246"
                font.family: "DejaVu Sans"
                font.bold: true
                font.pixelSize: Math.max(6, Math.round(key.inside.height * 0.3 * 20 / 15))
            }
        }
    }
}
