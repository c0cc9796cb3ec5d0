import QtQuick

// Stand-in for the host's language label: the text the panel looked up in the
// host's language table, in the font its font class names, read in its direction.
Item {
    property string text
    property font font
    property int horizontalAlignment: Text.AlignLeft
    property bool rightToLeft: false
    // The room the text keeps from the label's left and right edges.
    property int margin: 0

    Text {
        anchors { fill: parent; leftMargin: parent.margin; rightMargin: parent.margin }
        // A mark of the direction before the text sets the direction it is read in.
        text: (parent.rightToLeft ? "\u200F" : "\u200E") + parent.text
        font: parent.font
        color: "black"
        horizontalAlignment: parent.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideNone
        clip: true
    }
}
