/*
 * Carries the panel's platform calls to Qt and to the host's PanelServices. The host service
 * created last is remembered, and files and pictures open through it while it lives, by plain file
 * access otherwise. Message boxes wait through the keeper that Running sets for the procedure in
 * progress, and pictures are bounded by the background size known at that moment.
 */
#include "qt/qt_platform.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "automation/failure.h"
#include "hosts/picture_header.h"
#include "panel/element_table.h"
#include "platform/pixels.h"
#include "hosts/tree_host_service.h"
#include "platform/std_files.h"
#include "qt/image_file.h"

namespace sorvanel::qt {
namespace {

std::uint32_t freshSeed() {
    std::random_device device;
    return device();
}

}  // namespace

bool unattended() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

// A given seed makes the sequence of random() repeatable; 0 counts as a seed too, since the
// optional is tested and not its value.
QtPlatform::QtPlatform(PanelServices& host, std::string moduleName, std::optional<std::uint32_t> seed)
    : host_(host), moduleName_(std::move(moduleName)), generator_(seed ? *seed : freshSeed()) {}

std::string QtPlatform::executableName() { return moduleName_; }

float QtPlatform::twipsPerPixelX() { return TwipsPerPixel; }

float QtPlatform::twipsPerPixelY() { return TwipsPerPixel; }

// The largest draw, 0xFFFFFFFF, shifts down to 16777215, which a float holds exactly, and gives
// 16777215/16777216.
float QtPlatform::random() {
    // 24 random bits make every single in [0, 1) equally likely and never 1.
    return static_cast<float>(generator_() >> 8) * 0x1p-24f;
}

void QtPlatform::messageBox(const std::string& text) {
    // A QCoreApplication without a GUI, or no application at all, fails the cast, and the caller
    // gets a Failure instead of a box.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) throw failure(err::InvalidCall);
    PanelKeeper* keeper = keeper_;
    // A panel that is going or an application that quits waits for no answer.
    if (keeper && keeper->ending()) return;
    QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok);
    if (unattended()) {
        // Nobody could press OK: the box is told, shown and closed again at once.
        host_.unattendedMessage(text);
        // Queued, so that it runs in the loop that waits on the box below; accepting here directly
        // would come before the box is shown.
        QTimer::singleShot(0, &box, &QMessageBox::accept);
    }
    if (keeper) keeper->wait(box);
    else box.exec();
}

QSize QtPlatform::backgroundSize() const {
    const PictureSize shown = background_.shown(TwipsPerPixel, TwipsPerPixel);
    return QSize(static_cast<int>(shown.width), static_cast<int>(shown.height));
}

FileDescriptor QtPlatform::openResolvedFile(const std::string& fileName) {
    const std::shared_ptr<HostService> service = hostService_.lock();
    return service ? openResolved(*service, fileName) : openRegularFile(fileName);
}

PictureRef QtPlatform::loadPicture(const std::string& fileName) {
    // The panel draws its background unscaled from its top left corner: what lies beyond
    // its size is never seen.
    const QSize shown = backgroundSize();
    // The shown size serves twice: in the bound on the size the file's head may claim, and as the
    // corner of the picture that is kept.
    return std::make_shared<QtPicture>(
        fileName, readImageFile(fileName, PictureBound{{shown.width(), shown.height()}, BackgroundScaleLimit}, shown,
                                [this](const std::string& name) { return openResolvedFile(name); }));
}

std::unique_ptr<InputFile> QtPlatform::openForReading(const std::string& fileName) {
    return inputFileOf(openResolvedFile(fileName));
}

std::unique_ptr<OutputFile> QtPlatform::createForWriting(const std::string& fileName) {
    const std::shared_ptr<HostService> service = hostService_.lock();
    return service ? createResolved(*service, fileName) : createStdFileForWriting(fileName);
}

std::shared_ptr<ParameterService> QtPlatform::createParameterService() { return host_.createParameterService(); }

std::shared_ptr<HostService> QtPlatform::createHostService() {
    std::shared_ptr<HostService> service = host_.createHostService();
    // Held weakly, so the platform does not prolong the service's life; an empty result leaves the
    // earlier one in use.
    if (service) hostService_ = service;
    return service;
}

Object QtPlatform::createErrorMessenger() { return host_.createErrorMessenger(); }

void QtPlatform::lastResort(const std::string& line) { host_.lastResort(line); }

}  // namespace sorvanel::qt
