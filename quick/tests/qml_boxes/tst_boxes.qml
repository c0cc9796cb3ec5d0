import QtQuick
import QtTest
import Sorvanel

// A host that lets a panel go while the message box of its start-up is open: a tree without
// the background picture (this folder) makes the start-up show one. The box closes with its
// panel; an operator who would still press OK a moment later finds none.
Item {
    id: root
    width: 1024
    height: 768

    Component {
        id: alone
        CleaningPanel { resolution: 1024; pictureBackground: true; tree: Qt.resolvedUrl(".") }
    }
    Component {
        id: inAnItem
        Item { CleaningPanel { resolution: 1024; pictureBackground: true; tree: Qt.resolvedUrl(".") } }
    }
    Loader { id: loader; active: false }
    Timer { id: letGo; interval: 300; onTriggered: loader.active = false }
    Timer { id: pressOk; interval: 1500; onTriggered: boxes.pressOk() }

    TestCase {
        name: "BoxWithoutItsPanel"
        when: windowShown

        function test_letGo_data() {
            return [
                {tag: "the panel as the Loader's item", component: alone},
                {tag: "the panel inside the Loader's item", component: inAnItem},
            ]
        }

        function test_letGo(data) {
            loader.sourceComponent = data.component
            letGo.start()
            pressOk.start()
            // The start-up and its box run in here, and the Loader is turned off meanwhile.
            loader.active = true
            verify(!boxes.open(), "the box is closed once its panel is let go")
            compare(loader.item, null)
            // What the operator would press finds no box, and the panel is gone without a crash.
            tryVerify(() => !pressOk.running, 3000)
            wait(100)
        }
    }
}
