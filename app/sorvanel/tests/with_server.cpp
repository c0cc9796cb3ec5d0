// Runs one program as the client of a display server of its own:
//   sorvanel-with-server x11|wayland WIDTHxHEIGHT DPI RATIO PROGRAM [ARGUMENTS...]
// The font resolution is Xft.dpi on X and QT_FONT_DPI on Wayland; the device pixel
// ratio is the output's scale on Wayland and QT_SCALE_FACTOR on X, which has none.
// Exits with the program's status, or 77 when the server cannot be had here.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>

#include "display_server.h"

using namespace sorvanel::test;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    const QStringList size = a.value(2).split('x');
    if (a.size() < 6 || (a[1] != "x11" && a[1] != "wayland") || size.size() != 2) {
        std::fprintf(stderr, "usage: sorvanel-with-server x11|wayland WIDTHxHEIGHT DPI RATIO PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    ServerSettings settings;
    settings.kind = a[1] == "x11" ? ServerKind::X11 : ServerKind::Wayland;
    settings.screen = QSize(size[0].toInt(), size[1].toInt());
    const int dpi = a[3].toInt(), ratio = a[4].toInt();
    QProcessEnvironment extra;
    if (settings.kind == ServerKind::X11) {
        if (dpi != 96) settings.xftDpi = dpi;
        if (ratio != 1) extra.insert("QT_SCALE_FACTOR", QString::number(ratio));
    } else {
        if (dpi != 96) extra.insert("QT_FONT_DPI", QString::number(dpi));
        settings.scale = ratio;
    }
    if (const QString missing = DisplayServer::missing(settings.kind); !missing.isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(missing));
        return 77;
    }
    DisplayServer server(settings);
    if (const QString failed = server.start(); !failed.isEmpty()) {
        std::fprintf(stderr, "the display server did not start: %s\n", qPrintable(failed));
        return 1;
    }
    Client client;
    client.start(a[5], a.mid(6), server.clientEnvironment(extra));
    const bool ended = client.wait(QDeadlineTimer(100000));
    std::fputs(qPrintable(client.out()), stdout);
    std::fputs(qPrintable(client.err()), stderr);
    if (!ended) {
        std::fprintf(stderr, "%s still ran after 100 s\n", qPrintable(a[5]));
        return 1;
    }
    return client.status() < 0 ? 1 : client.status();
}
