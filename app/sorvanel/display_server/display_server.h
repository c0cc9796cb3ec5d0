#pragma once

#include <memory>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sorvanel::test {

enum class ServerKind { X11, Wayland };

struct ServerSettings {
    ServerKind kind = ServerKind::X11;
    QSize screen{1280, 1024};
    // X only: the Xft.dpi resource, which Qt's xcb platform takes as the screen's logical dpi; 0 sets none.
    int xftDpi = 0;
    // Wayland only: the output's scale, which a client draws its windows with.
    int scale = 1;
    // Wayland only: composite with pixman, as a compositor without a GPU does, instead of the
    // headless backend's default renderer, which reads every byte of each buffer and draws nothing.
    bool pixman = false;
};

// A display server of a test's own: an Xvfb on a free display or a weston on
// its headless backend with a runtime folder of its own. start waits, bounded,
// until a client can connect; stop or the destructor ends it, and a server
// started here also dies with the process that started it, so that no server
// outlives its test whichever way the test ends.
class DisplayServer {
public:
    explicit DisplayServer(ServerSettings settings = {});
    ~DisplayServer();
    DisplayServer(const DisplayServer&) = delete;
    DisplayServer& operator=(const DisplayServer&) = delete;

    // What is not installed here that a server of this kind (or its clients) needs, as a sentence; empty when all is there.
    static QString missing(ServerKind kind);

    // Starts the server; empty when it is ready for clients, else what went wrong.
    QString start(QDeadlineTimer deadline = QDeadlineTimer(10000));
    void stop();

    const ServerSettings& settings() const { return settings_; }
    // ":90" or "sorvanel-test-12345-1".
    const QString& display() const { return display_; }
    // The server's process, for reading what it costs; 0 when it is not running.
    qint64 processId() const { return server_.processId(); }
    // The environment of a Qt client of this server: the test's own with the
    // platform, the display and the runtime folder set, then extra over it
    // (QT_FONT_DPI, QT_SCALE_FACTOR, ...).
    QProcessEnvironment clientEnvironment(const QProcessEnvironment& extra = {}) const;

private:
    QString startX(QDeadlineTimer deadline);
    QString startWayland(QDeadlineTimer deadline);

    ServerSettings settings_;
    std::unique_ptr<QTemporaryDir> runtime_;  // XDG_RUNTIME_DIR of the server and its clients
    QProcess server_;
    QString display_;
    QString log_;  // what the server said, for a failed start
};

// A process that dies with the process that started it (the test) and is
// killed when this object goes: for clients of a DisplayServer.
class Client {
public:
    Client() = default;
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // Waits, bounded, for the end; false when it is still running.
    bool wait(QDeadlineTimer deadline);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Standard output and error so far.
    const QString& out();
    const QString& err();
    // The exit status; -2 for a crash, -1 while running or when it could not start.
    int status() const;

private:
    void collect();

    QProcess process_;
    QString out_, err_;
};

// Runs a client to its end on the server, waiting at most the deadline (then it is killed).
struct ClientRun {
    int status = -1;  // -1: did not end in time or did not start
    QString out, err;
};
ClientRun runClient(const DisplayServer& server, const QString& program, const QStringList& arguments,
                    QDeadlineTimer deadline, const QProcessEnvironment& extra = {});

}  // namespace sorvanel::test
