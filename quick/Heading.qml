import QtQuick

// Stand-in for the host's language label: the text the panel looked up in the
// host's language table, in the font its font class names.
Item {
    property string text
    property font font
    property int horizontalAlignment: Text.AlignLeft
    property bool rightToLeft: false

    Text {
        anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
        text: parent.text
        font: parent.font
        color: "black"
        horizontalAlignment: parent.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideNone
        clip: true
    }
}
