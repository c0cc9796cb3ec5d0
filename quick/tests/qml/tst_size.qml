import QtQuick
import QtTest
import Sorvanel

// A host that gives the panel another size gets the panel's own back, as every container does.
Item {
    id: root
    width: 1280
    height: 1024

    Component {
        id: panelAt
        CleaningPanel { anchors.centerIn: parent }
    }
    Component {
        id: filling
        CleaningPanel { resolution: 1024; anchors.fill: parent }
    }

    TestCase {
        name: "Size"
        when: windowShown

        function test_givenSizeTakenBack_data() {
            return [
                {tag: "800", resolution: 800, width: 800, height: 600},
                {tag: "1024", resolution: 1024, width: 1024, height: 768},
                {tag: "1280", resolution: 1280, width: 1280, height: 1024},
            ]
        }

        function test_givenSizeTakenBack(data) {
            const panel = createTemporaryObject(panelAt, root, {resolution: data.resolution})
            compare(panel.implicitWidth, data.width)
            compare(panel.implicitHeight, data.height)
            panel.width = 500
            compare(panel.width, data.width)
            panel.height = 400
            compare(panel.height, data.height)
            compare(panel.width, data.width)
        }

        // Anchors hold the item at their size, and the host is told why the panel does not fill it.
        function test_anchoredToFill() {
            said.clear()
            const panel = createTemporaryObject(filling, root)
            compare(panel.width, 1280)
            root.width = 1100
            compare(panel.width, 1100)
            compare(said.lines().filter(line => line.startsWith("held at")),
                    ["held at 1280x1024 by its host (its anchors?): the panel shows itself at 1024x768 in its top "
                     + "left corner; place it without a size, as with anchors.centerIn"])
            root.width = 1280
        }
    }
}
