import QtQuick

// Stand-in for the host's header bar: a plain bar across the top of the screen.
Rectangle {
    gradient: Gradient {
        GradientStop { position: 0; color: "#2c4760" }
        GradientStop { position: 1; color: "#3d5d78" }
    }
    Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: "#1e3246" }
}
