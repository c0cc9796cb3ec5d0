import QtQuick
import QtTest
import Sorvanel

// The panels of one QML host share what every other host's panels share: one error messenger
// and its count, and the host services the first panel's properties made; the last panel to go
// takes them with it.
Item {
    id: root
    width: 1024
    height: 768

    property var reports: []  // {panel, first} in the order the panels reported
    property CleaningPanel first
    property CleaningPanel second
    property CleaningPanel third

    // A start-up with a machine number that is no number reports once.
    Component {
        id: reporting
        CleaningPanel {
            resolution: 1024
            parameters: ({"Ch-1.intern<.aktuelle_maschine>": "abc"})
            onErrorReported: (number, description, source, procedure, first) =>
                root.reports.push({panel: objectName, first: first})
        }
    }
    Component {
        id: quiet
        CleaningPanel { resolution: 1024 }
    }

    TestCase {
        name: "Module"
        when: windowShown

        function init() {
            root.reports = []
            said.clear()
        }

        // What the teardowns said of the messenger they closed.
        function closes() {
            return said.lines().filter(line => line.startsWith("the error messenger"))
        }

        function firstsOf(panel) {
            return root.reports.filter(r => r.panel === panel).map(r => r.first)
        }

        // Let go, and gone: QML lets go of it at once, its destruction waits for the event loop.
        function letGo(property) {
            root[property].destroy()
            tryCompare(root, property, null)
            wait(0)
        }

        function test_oneMessengerForPanelsAliveAtOnce() {
            root.first = reporting.createObject(root, {objectName: "first"})
            root.second = reporting.createObject(root, {objectName: "second"})
            compare(firstsOf("first"), [true])
            // The second panel's report goes to the messenger the first one opened.
            compare(firstsOf("second"), [false])
            letGo("first")
            compare(closes(), ["the error messenger closed after 2 reports"])
            // The messenger closed, the next report opens a new one, whose count the second
            // panel's teardown then finds above 0.
            root.third = reporting.createObject(root, {objectName: "third"})
            compare(firstsOf("third"), [true])
            letGo("second")
            const both = ["the error messenger closed after 2 reports", "the error messenger closed after 1 report"]
            compare(closes(), both)
            letGo("third")
            compare(closes(), both)
        }

        function test_laterPanelsRunOnTheFirstPanelsHost() {
            root.first = quiet.createObject(root)
            root.second = quiet.createObject(root, {resolution: 800, seed: 7})
            compare(root.second.width, 1024)
            compare(root.second.height, 768)
            compare(said.lines().filter(line => line.startsWith("properties not read")),
                    ["properties not read, as the host services it shares were made from the first panel's: "
                     + "resolution and seed"])
            letGo("second")
            letGo("first")
            // With the last panel gone, the next one makes the host anew from its own properties.
            root.third = quiet.createObject(root, {resolution: 800})
            compare(root.third.width, 800)
            compare(root.third.height, 600)
            letGo("third")
        }
    }
}
