import QtQuick
import QtTest
import Sorvanel

// What a QML host sees of the panel: the functions it is asked to execute, the
// reports of its messenger, and its own footer bar in the panel's place.
Item {
    width: 1024
    height: 768

    Component {
        id: hostFooter
        Rectangle {
            signal keyDown(int key)
            signal keyUp(int key)
            property var keyVisible: []
            property var keyCode: []
            property var keyPicture: []
            property var panel
            color: "green"
        }
    }

    Component {
        id: panelWith
        CleaningPanel {
            // Reports come while the panel starts, before a spy could be put on it.
            property var reported: []
            resolution: 1024
            footerBar: hostFooter
            onErrorReported: (number, description, source, procedure, first) =>
                reported.push({number: number, source: source, procedure: procedure, first: first})
        }
    }

    SignalSpy { id: functions; signalName: "executeFunction" }
    SignalSpy { id: reports; signalName: "errorReported" }

    TestCase {
        name: "Host"
        when: windowShown

        function makePanel(properties) {
            const panel = createTemporaryObject(panelWith, parent, properties)
            verify(panel !== null, "the panel is made")
            functions.clear()
            reports.clear()
            functions.target = panel
            reports.target = panel
            return panel
        }

        function test_exitKeyHeldThreeSeconds() {
            const panel = makePanel({machine: 3})
            const footer = panel.footerItem
            compare(footer.keyVisible[11], true)
            compare(footer.keyCode[5], 1305)
            footer.keyDown(11)
            // The countdown runs on the panel's own timer: 3, 2, 1, then the exit function.
            tryCompare(functions, "count", 1, 5000)
            compare(functions.signalArguments[0][0], 1311)
            footer.keyUp(11)
        }

        function test_exitKeyReleasedEarly() {
            const panel = makePanel({machine: 3})
            panel.footerItem.keyDown(11)
            wait(2200)
            panel.footerItem.keyUp(11)
            wait(1500)
            compare(functions.count, 0)
        }

        function test_reports_data() {
            return [
                {tag: "a machine number that is no number", parameters: {"Ch-1.intern<.aktuelle_maschine>": "abc"},
                 number: 13, procedure: "UserControl_Initialize"},
                {tag: "a good machine number", parameters: {"Ch-1.intern<.aktuelle_maschine>": 2}, number: 0},
            ]
        }

        function test_reports(data) {
            const panel = makePanel({parameters: data.parameters})
            if (data.number === 0) {
                compare(panel.reported.length, 0)
                return
            }
            verify(panel.reported.length > 0, "reported")
            compare(panel.reported[0].number, data.number)
            compare(panel.reported[0].procedure, data.procedure)
            compare(panel.reported[0].source, "Sorvanel")
            compare(panel.reported[0].first, true)
        }

        // A property the panel read at its start keeps the value it started with, and says so.
        function test_lateProperties_data() {
            return [
                {tag: "resolution", value: 800, started: 1024},
                {tag: "machine", value: 5, started: 3},
                {tag: "arabic", value: true, started: false},
                {tag: "pictureBackground", value: true, started: false},
                {tag: "language", value: "de", started: ""},
                {tag: "seed", value: 9, started: 7},
            ]
        }

        function test_lateProperties(data) {
            const panel = makePanel({machine: 3, seed: 7})
            ignoreWarning(data.tag + " set after the panel started does not change it")
            panel[data.tag] = data.value
            compare(panel[data.tag], data.started)
            compare(panel.width, 1024)
            compare(panel.footerItem.keyCode[5], 1305)
        }
    }
}
