import QtQuick
import QtQuick.Window
import Sorvanel

// Qt.quit() while the start-up's message box is open, before the host's event loop runs: the box
// closes and the host's loop ends as asked.
Window {
    width: 1024
    height: 768
    visible: true
    // Objects complete from the last one up: the timer runs before the panel starts.
    CleaningPanel { resolution: 1024; pictureBackground: true; tree: Qt.resolvedUrl(".") }
    Timer { interval: 300; running: true; onTriggered: Qt.quit() }
}
