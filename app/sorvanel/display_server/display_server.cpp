/*
 * Runs a private Xvfb or weston for a test and starts client programs against it.
 * DisplayServer::start ends any earlier server, makes a fresh runtime folder and lets startX or
 * startWayland launch the process and set display_ once clients can connect. clientEnvironment
 * then turns display_ and that folder into the variables a Qt client reads, so it is of use only
 * after start has returned an empty string. runClient joins the two halves: it starts a Client in
 * that environment, waits up to the deadline and returns its status and output.
 */
#include "display_server.h"

#include <csignal>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QThread>

namespace sorvanel::test {
namespace {

// Runs in the child between fork and exec: the kernel kills it when the test's process goes, even by a crash.
void dieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

// Makes a real connection and drops it again, because a socket file may exist before anyone
// listens on it.
bool canConnect(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    // One byte must stay free for the terminating zero, which the zeroed address supplies. On
    // Linux sun_path has 108 bytes, so the longest path that passes has 107.
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

QString platformPlugin(const char* name) {
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/" + QString::fromLatin1(name);
}

// A log that cannot be opened gives an empty string, so building an error message does not itself
// fail.
QString readLog(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

// Asks politely first and kills after three seconds, so it can block for about six at worst. The
// second wait lets QProcess collect the killed child before its object is destroyed.
void end(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

}  // namespace

DisplayServer::DisplayServer(ServerSettings settings) : settings_(settings) {
    // Set once, since the modifier stays with server_ for every later start. Linux ties this
    // signal to the thread that forked, so start belongs on a thread that lives as long as the
    // server is needed.
    server_.setChildProcessModifier(dieWithParent);
}

DisplayServer::~DisplayServer() { stop(); }

// Names just the first thing found missing, with the program checked before Qt's plugin.
QString DisplayServer::missing(ServerKind kind) {
    if (kind == ServerKind::X11) {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return "Xvfb is not installed (Debian package xvfb)";
        if (!QFile::exists(platformPlugin("libqxcb.so")))
            return "Qt's xcb platform is not installed (Debian package qt6-qpa-plugins)";
    } else {
        if (QStandardPaths::findExecutable("weston").isEmpty()) return "weston is not installed (Debian package weston)";
        if (!QFile::exists(platformPlugin("libqwayland-generic.so")))
            return "Qt's Wayland platform is not installed (Debian package qt6-wayland)";
    }
    return {};
}

QString DisplayServer::start(QDeadlineTimer deadline) {
    // Makes start repeatable, and clears display_, which startX relies on to tell whether it found
    // a display.
    stop();
    runtime_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sorvanel-server-XXXXXX");
    if (!runtime_->isValid()) return "cannot make a runtime folder: " + runtime_->errorString();
    // The XDG convention wants the runtime folder open to its owner alone.
    QFile::setPermissions(runtime_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString why = settings_.kind == ServerKind::X11 ? startX(deadline) : startWayland(deadline);
    // A failed start leaves no process or folder behind. The log's text is already copied into
    // why, so removing the folder does not lose it.
    if (!why.isEmpty()) stop();
    return why;
}

QString DisplayServer::startX(QDeadlineTimer deadline) {
    const QString logFile = runtime_->filePath("xvfb.log");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime_->path());
    server_.setProcessEnvironment(environment);
    server_.setStandardErrorFile(logFile);
    // Width, height and colour depth: the default settings give "1280x1024x24".
    const QString screen = QString("%1x%2x24").arg(settings_.screen.width()).arg(settings_.screen.height());
    // From :90 up, clear of the displays people use; a display another server holds ends Xvfb at once.
    for (int n = 90; n < 190 && !deadline.hasExpired(); ++n) {
        // Saves a useless launch on a number that is visibly taken. Another server can still take
        // it between this check and the start; that Xvfb then ends and the loop moves on to the
        // next number.
        if (QFile::exists(QString("/tmp/.X%1-lock").arg(n))) continue;
        // Xvfb writes the display number to its standard output once clients can connect. Without
        // -noreset it would start afresh whenever its last client went, forgetting the resources xrdb set.
        server_.start("Xvfb", {QString(":%1").arg(n), "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp",
                               "-noreset"});
        if (!server_.waitForStarted(5000)) return "Xvfb did not start: " + server_.errorString();
        QByteArray said;
        // Output may arrive in pieces, so only the newline shows that the number is complete.
        // Waiting at most 200 ms at a time lets the loop notice a server that ended or a deadline
        // that passed.
        while (!said.contains('\n') && server_.state() == QProcess::Running && !deadline.hasExpired()) {
            server_.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
            said += server_.readAllStandardOutput();
        }
        if (said.contains('\n')) {
            // Xvfb's "90" and newline become ":90".
            display_ = ":" + QString::fromLatin1(said.trimmed());
            break;
        }
        // Still running without a number means that time ran out, and another display would not
        // help. A server that ended has its log kept for the final message, and the next number is
        // tried.
        if (server_.state() == QProcess::Running) return "Xvfb was not ready in time: " + readLog(logFile);
        log_ = readLog(logFile);
    }
    if (display_.isEmpty()) return "no X display from :90 to :189 could be had; the last Xvfb said: " + log_;

    if (settings_.xftDpi > 0) {
        QProcess xrdb;
        // Works only because display_ is already set: it is how xrdb learns which server to talk
        // to.
        xrdb.setProcessEnvironment(clientEnvironment());
        xrdb.start("xrdb", {"-nocpp", "-merge"});
        xrdb.write(QString("Xft.dpi: %1\n").arg(settings_.xftDpi).toLatin1());
        // xrdb reads its standard input to the end, so without this it would wait for more.
        xrdb.closeWriteChannel();
        // Grants xrdb at least a second, even when starting Xvfb has used up the deadline.
        if (!xrdb.waitForFinished(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1000))) ||
            xrdb.exitStatus() != QProcess::NormalExit || xrdb.exitCode() != 0)
            return "xrdb could not set Xft.dpi: " + xrdb.errorString() + " " + QString::fromLocal8Bit(xrdb.readAllStandardError());
    }
    return {};
}

// The socket name joins the process id and a count of starts, as in "sorvanel-test-12345-2" for
// the second, so servers of one test process do not share a name.
QString DisplayServer::startWayland(QDeadlineTimer deadline) {
    static int started = 0;
    const QString socket = QString("sorvanel-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++started);
    const QString logFile = runtime_->filePath("weston.log");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) environment.remove(name);
    environment.insert("XDG_RUNTIME_DIR", runtime_->path());
    server_.setProcessEnvironment(environment);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(logFile);
    QStringList arguments{"--backend=headless-backend.so", QString("--width=%1").arg(settings_.screen.width()),
                          QString("--height=%1").arg(settings_.screen.height()), "--socket=" + socket,
                          QString("--scale=%1").arg(settings_.scale), "--idle-time=0", "--no-config"};
    if (settings_.pixman) arguments << "--use-pixman";
    server_.start("weston", arguments);
    if (!server_.waitForStarted(5000)) return "weston did not start: " + server_.errorString();
    // Wayland sockets live in XDG_RUNTIME_DIR, which was set to this folder above.
    const QString socketPath = runtime_->filePath(socket);
    // Ready once its socket takes a connection.
    while (!canConnect(socketPath)) {
        if (server_.state() != QProcess::Running) return "weston ended at start: " + readLog(logFile);
        if (deadline.hasExpired()) return "weston was not ready in time: " + readLog(logFile);
        QThread::msleep(20);
    }
    display_ = socket;
    return {};
}

// The process must end before the folder that holds its log and socket is removed. Harmless when
// nothing runs, so start and the destructor call it without asking.
void DisplayServer::stop() {
    end(server_);
    display_.clear();
    runtime_.reset();
}

QProcessEnvironment DisplayServer::clientEnvironment(const QProcessEnvironment& extra) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both kinds of display variable go, so a client cannot end up on the display of the person
    // running the test.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"}) environment.remove(name);
    if (settings_.kind == ServerKind::X11) {
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", display_);
    } else {
        environment.insert("QT_QPA_PLATFORM", "wayland");
        environment.insert("WAYLAND_DISPLAY", display_);
    }
    if (runtime_) environment.insert("XDG_RUNTIME_DIR", runtime_->path());
    // Goes in last so that extra wins over everything set above, the platform and display
    // included.
    for (const QString& name : extra.keys()) environment.insert(name, extra.value(name));
    return environment;
}

Client::~Client() { end(process_); }

void Client::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    // Has to be set before start, because it runs in the child. A program that fails to start is
    // not reported here but shows as -1 in status().
    process_.setChildProcessModifier(dieWithParent);
    process_.setProcessEnvironment(environment);
    process_.start(program, arguments);
    process_.waitForStarted(5000);
}

bool Client::wait(QDeadlineTimer deadline) {
    // QProcess takes a negative time as "wait without limit"; the clamp rules that out.
    if (running()) process_.waitForFinished(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
    collect();
    return !running();
}

void Client::collect() {
    out_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
    err_ += QString::fromLocal8Bit(process_.readAllStandardError());
}

// The zero wait lets QProcess fetch waiting output even where no event loop runs, without
// blocking. err() leaves that step out and adds only what QProcess has already read.
const QString& Client::out() {
    if (running()) process_.waitForReadyRead(0);
    collect();
    return out_;
}

const QString& Client::err() {
    collect();
    return err_;
}

// The two negative values cannot be confused with an exit code, which on Unix lies between 0 and
// 255.
int Client::status() const {
    if (running() || process_.error() == QProcess::FailedToStart) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
}

ClientRun runClient(const DisplayServer& server, const QString& program, const QStringList& arguments,
                    QDeadlineTimer deadline, const QProcessEnvironment& extra) {
    Client client;
    client.start(program, arguments, server.clientEnvironment(extra));
    const bool ended = client.wait(deadline);
    // After a missed deadline the output gathered so far is still returned, and the client's
    // destructor ends the process as the function returns.
    return {ended ? client.status() : -1, client.out(), client.err()};
}

}  // namespace sorvanel::test
