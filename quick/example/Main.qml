// A QML host of the panel: machine 3's cleaning screen, left on the exit function.
import QtQuick
import QtQuick.Window
import Sorvanel

Window {
    width: panel.width; height: panel.height
    visible: true
    color: "black"
    CleaningPanel {
        id: panel
        resolution: 1024
        machine: 3
        onExecuteFunction: number => {
            console.log("ExecuteFunction", number)
            if (number === machine * 100 + 1011) Qt.quit()  // the exit key: leave the screen
        }
    }
}
