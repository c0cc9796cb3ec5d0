// A QML host's own file, as a user writes it against the installed module.
import QtQuick
import QtQuick.Window
import Sorvanel

Window {
    width: panel.width
    height: panel.height
    visible: true
    color: "black"

    CleaningPanel {
        id: panel
        resolution: 1024
        machine: 3
        onExecuteFunction: number => {
            console.log("ExecuteFunction", number)
            if (number === panel.machine * 100 + 1011)
                Qt.quit()
        }
        onErrorReported: (number, description) => console.log("error", number, description)
    }
}
