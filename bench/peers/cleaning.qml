// A cleaning screen as an integrator would write it in QML in an afternoon, for the benchmark
// to compare sorvanel-quick with: a background picture, six bubbles, a cloth that moves on an
// inward spiral ten times a second, and a countdown while a key is held.
//   qml cleaning.qml [-- --seconds N] [-- --fullscreen]
import QtQuick
import QtQuick.Window

Window {
    id: screen
    width: 1280
    height: 1024
    visible: true
    visibility: Qt.application.arguments.indexOf("--fullscreen") >= 0 ? Window.FullScreen : Window.Windowed
    title: "Cleaning"

    property real angle: 0
    property real radius: 380
    property bool told: false

    onFrameSwapped: {
        if (!told) {
            told = true
            console.warn("first frame")
        }
    }

    Image {
        anchors.fill: parent
        source: "service_1280.bmp"
    }

    Repeater {
        id: bubbles
        model: [Qt.point(300, 320), Qt.point(700, 360), Qt.point(980, 300),
                Qt.point(1010, 620), Qt.point(860, 800), Qt.point(470, 700)]
        Image {
            x: modelData.x
            y: modelData.y
            width: 49
            height: 57
            sourceSize: Qt.size(49, 57)
            source: "bubble.svg"
        }
    }

    Image {
        id: cloth
        width: 224
        height: 310
        sourceSize: Qt.size(224, 310)
        source: "cloth.svg"
        x: screen.width / 2 + screen.radius * Math.cos(screen.angle) - width / 2
        y: screen.height / 2 + screen.radius * Math.sin(screen.angle) - height / 2
    }

    Timer {
        interval: 100
        running: true
        repeat: true
        onTriggered: {
            screen.angle += 10 * Math.PI / 180
            screen.radius -= 10
            if (screen.radius < 20) {
                screen.radius = 380
                for (var i = 0; i < bubbles.count; ++i) bubbles.itemAt(i).visible = true
            }
            // A bubble under the cloth's middle is wiped away.
            for (var j = 0; j < bubbles.count; ++j) {
                var b = bubbles.itemAt(j)
                if (Math.abs(b.x - cloth.x - cloth.width / 2) < cloth.width / 2
                        && Math.abs(b.y - cloth.y - cloth.height / 2) < cloth.height / 2)
                    b.visible = false
            }
        }
    }

    Text {
        id: countdown
        anchors.centerIn: parent
        visible: false
        text: "3"
        font.pixelSize: 300
        font.bold: true
    }

    Timer {
        id: holding
        interval: 1000
        repeat: true
        onTriggered: countdown.text = Math.max(1, Number(countdown.text) - 1)
    }

    Item {
        focus: true
        Keys.onPressed: (event) => {
            if (event.isAutoRepeat) return
            countdown.text = "3"
            countdown.visible = true
            holding.start()
        }
        Keys.onReleased: (event) => {
            if (event.isAutoRepeat) return
            countdown.visible = false
            holding.stop()
        }
    }

    Timer {
        property int seconds: {
            var at = Qt.application.arguments.indexOf("--seconds")
            return at >= 0 ? Number(Qt.application.arguments[at + 1]) : 0
        }
        interval: seconds * 1000
        running: seconds > 0
        onTriggered: Qt.quit()
    }
}
