#include "quick/panel_item.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>

#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QScopedValueRollback>
#include <QScreen>
#include <QUrl>

#include "automation/conversions.h"
#include "automation/failure.h"
#include "hosts/footer_keys.h"
#include "hosts/heading.h"
#include "hosts/language_table.h"
#include "hosts/panel_fit.h"
#include "module.h"
#include "qt/artwork.h"
#include "qt/back_color.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/heading.h"
#include "qt/elements/pixels.h"
#include "qt/qt_platform.h"
#include "quick/item_services.h"

#ifndef SORVANEL_INSTALLED_TREE
#define SORVANEL_INSTALLED_TREE "../share/sorvanel/tree"
#endif

namespace sorvanel::quick {
namespace {

constexpr float TwipsPerPixel = qt::TwipsPerPixel;

constexpr std::size_t Drawn = PanelScene::DrawingOrder.size();

// A picture that needs no blending, copied by the software renderer's own painter: under the
// clip of one rectangle the raster engine copies it like memory. Only where nothing is seen
// through an opacity: Qt 6.4's software renderer gives a render node none (its inherited
// opacity stays 1).
class CopiedPicture : public QSGRenderNode {
public:
    explicit CopiedPicture(QQuickWindow& window) : window_(window) {}
    // Whether that changed what the node shows.
    bool set(const QImage& image, const QRectF& rect) {
        if (image.cacheKey() == image_.cacheKey() && rect == rect_) return false;
        image_ = image;
        rect_ = rect;
        markDirty(QSGNode::DirtyMaterial);
        return true;
    }
    QRectF rect() const override { return rect_; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    StateFlags changedStates() const override { return {}; }
    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(
            window_.rendererInterface()->getResource(&window_, QSGRendererInterface::PainterResource));
        if (!painter) return;
        // The clip is in the window's coordinates: it comes before the node's place.
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(rect_.topLeft(), image_);
    }

private:
    QQuickWindow& window_;
    QImage image_;
    QRectF rect_;
};

// One picture of the panel on the scene graph: an image node, a copied picture, or none while
// nothing is shown. Each call answers whether it changed what is shown.
class PictureNode : public QSGNode {
public:
    // The image node is told only what changed: the software renderer repaints all of a node
    // that is marked dirty, and setting its texture or filtering marks it whatever the value.
    bool show(QQuickWindow& window, QSGTexture* texture, const QRectF& rect) {
        const bool fresh = !image_;
        const bool changed = clearCopied() || fresh || image_->texture() != texture || image_->rect() != rect;
        if (fresh) image_ = window.createImageNode();
        if (image_->texture() != texture) {
            image_->setTexture(texture);
            image_->setSourceRect(QRectF(QPointF(), QSizeF(texture->textureSize())));
            image_->setFiltering(QSGTexture::Nearest);
        }
        if (image_->rect() != rect) image_->setRect(rect);
        // In the tree only with its texture: a renderer looks at a node as soon as it is there.
        if (fresh) appendChildNode(image_);
        return changed;
    }
    // Only with Qt's software renderer, whose painter the node paints with.
    bool copy(QQuickWindow& window, const QImage& image, const QRectF& rect) {
        const bool dropped = clearImage();
        const bool fresh = !copied_;
        if (fresh) copied_ = new CopiedPicture(window);
        const bool changed = copied_->set(image, rect);
        if (fresh) appendChildNode(copied_);
        return dropped || changed;
    }
    bool clear() {
        const bool dropped = clearImage();
        return clearCopied() || dropped;
    }
    // Where the picture is, or nothing while none is shown.
    QRectF shown() const { return image_ ? image_->rect() : copied_ ? copied_->rect() : QRectF(); }
    ~PictureNode() override { clear(); }

private:
    template <class Node> bool drop(Node*& node) {
        if (!node) return false;
        removeChildNode(node);
        delete node;
        node = nullptr;
        return true;
    }
    bool clearImage() { return drop(image_); }
    bool clearCopied() { return drop(copied_); }

    QSGImageNode* image_ = nullptr;
    CopiedPicture* copied_ = nullptr;
};

// The scene graph's side of the panel: the background and one place per drawn
// element, with the textures made from the item's pictures by their generation.
//
// Qt's software renderer repaints each node under its dirty region, the union of what changed
// over it. A union of more than one rectangle makes the raster engine blend line by line, and
// from about a hundred pieces of lines on it hands them to Qt's thread pool: on most ticks the
// cloth's old and new places and a bubble lie over the background like that. The cover, an
// unseen node above the pictures, is laid each frame over the bounding rectangle of what
// changed, so that every node under it is repainted in one rectangle, which the raster engine
// copies and blends on the GUI thread. It is never painted (its opacity is 0), so it leaves no
// place of its own to repaint in the next frame.
//
// With that renderer, a picture over the back colour alone with nothing drawn before it under it
// is copied as drawn once over that colour instead of blended over the background: the same
// pixels. It is not opaque to the renderer, which would then cut it out of the region beneath
// and make that a union again.
struct PanelNode : QSGNode {
    PictureNode* background = nullptr;
    quint64 backgroundGeneration = 0;
    std::array<PictureNode*, Drawn> places{};
    QSGRectangleNode* cover = nullptr;
    std::map<quint64, std::unique_ptr<QSGTexture>> textures;
};

// A host parameter from a JavaScript value: numbers, texts, truth values and null.
std::optional<Variant> automationValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return Variant(Boolean{v.toBool()});
    case QMetaType::QString: return Variant(v.toString().toStdString());
    case QMetaType::Nullptr: return Variant(Null{});
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        // JavaScript knows no integers: a whole number that fits 32 bits is a Long, as in a parameters file.
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(d));
        return Variant(d);
    }
    default:
        if (v.isNull()) return Variant(Null{});
        return std::nullopt;
    }
}

// The sample tree installed beside the program or beside this library, else the one in the sources.
QString defaultTree() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path besideProgram = fs::path(QCoreApplication::applicationDirPath().toStdString()) / SORVANEL_INSTALLED_TREE;
    if (fs::is_directory(besideProgram, ec)) return QString::fromStdString(besideProgram.lexically_normal().string());
#ifdef SORVANEL_TREE_FROM_LIBRARY
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&defaultTree), &self) && self.dli_fname) {
        const fs::path besideLibrary = fs::path(self.dli_fname).parent_path() / SORVANEL_TREE_FROM_LIBRARY;
        if (fs::is_directory(besideLibrary, ec)) return QString::fromStdString(besideLibrary.lexically_normal().string());
    }
#endif
#ifdef SORVANEL_SOURCE_TREE
    return QStringLiteral(SORVANEL_SOURCE_TREE);
#else
    return QString::fromStdString(besideProgram.lexically_normal().string());
#endif
}

const char* const MessageBoxQml = R"(
import QtQuick
import QtQuick.Window
Window {
    id: box
    property alias text: message.text
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    title: " "
    width: Math.max(240, message.implicitWidth + 40)
    height: message.implicitHeight + 80
    color: "#f0f0f0"
    Text { id: message; x: 20; y: 20 }
    Rectangle {
        width: 80; height: 28
        anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
        color: ok.pressed ? "#d0d0d0" : "#e8e8e8"
        border.color: "#808080"
        Text { anchors.centerIn: parent; text: "OK" }
        MouseArea { id: ok; anchors.fill: parent; onClicked: box.close() }
    }
}
)";

}  // namespace

PanelItem::PanelItem(QQuickItem* parent)
    : QQuickItem(parent), scene_(*this, TwipsPerPixel, TwipsPerPixel), artwork_(std::make_unique<qt::ArtworkCache>()),
      timers_([this](ElementName timer) { tick(timer); }) {
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
}

PanelItem::~PanelItem() {
    if (panel_) {
        const SharedModule::Running says(*shared_, this);
        panel_->UserControl_Terminate();
    }
    scene_.stopTimers();
    for (QQuickItem*& item : outside_) {
        delete item;
        item = nullptr;
    }
}

bool PanelItem::event(QEvent* event) { return keeper_.deferDelete(event) || QQuickItem::event(event); }

void PanelItem::setLate(const char* property) {
    if (setLate_.insert(property).second)
        qCWarning(panelLog, "%s set after the panel started does not change it", property);
}

void PanelItem::setHost(qt::PanelServices& host) {
    if (shared_) setLate("host");
    else host_ = &host;
}

void PanelItem::componentComplete() {
    QQuickItem::componentComplete();
    start();
}

void PanelItem::start() {
    makeModule();
    if (window()) ratio_ = window()->effectiveDevicePixelRatio();
    outside_[Header] = createOutside(headerBar_, "qrc:/qt/qml/Sorvanel/HeaderBar.qml", Header);
    outside_[Heading] = createOutside(heading_, "qrc:/qt/qml/Sorvanel/Heading.qml", Heading);
    outside_[Footer] = createOutside(footerBar_, "qrc:/qt/qml/Sorvanel/FooterBar.qml", Footer);

    takeModelSize();
    rebuildBackground();
    panel_ = std::make_unique<Sorvanel>(shared_->module(), scene_.elements());
    run([&] { panel_->UserControl_Initialize(); });
    // Let go during its start-up, it goes without showing itself.
    if (keeper_.leaving()) return;
    sayIfHeld();
    writeHeading();
    writeFooterKeys();
    // The timers run from here on: a message box of the start-up must not see a tick.
    started_ = true;
    if (realTimers_) scene_.startTimers();
    run([&] { panel_->UserControl_Show(); });
}

std::unique_ptr<ItemServices> PanelItem::makeOwnHost() {
    auto own = std::make_unique<ItemServices>();
    ItemServices& host = *own;
    const HostSettings& s = settings_;
    for (auto it = s.parameters.cbegin(); it != s.parameters.cend(); ++it) {
        if (auto value = automationValue(it.value())) host.parameters[it.key().toStdString()] = *value;
        else qCWarning(panelLog, "parameter \"%s\" is no number, text, truth value or null", qPrintable(it.key()));
    }
    // The properties win over the parameters object, as the program's flags over its file.
    if (s.resolution > 0) {
        host.parameters[param::Resolution] = std::int32_t{s.resolution};
    } else if (!host.parameters.count(param::Resolution)) {
        // None given: the largest panel the screen holds.
        const QScreen* screen = window() && window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
        const QSize room = screen ? screen->size() : QSize(1280, 1024);
        host.parameters[param::Resolution] =
            fitPanel(std::nullopt, TwipsPerPixel, TwipsPerPixel, [&](PixelSize panel) {
                return panel.width <= room.width() && panel.height <= room.height();
            }).resolution;
    }
    if (s.machine) host.parameters[param::CurrentMachine] = std::int32_t{*s.machine};
    host.parameters.try_emplace(param::CurrentMachine, std::int32_t{machine()});
    if (s.arabic) host.parameters[param::Arabic] = Boolean{true};
    if (s.pictureBackground) host.parameters[param::BackgroundPicture] = Boolean{true};
    host.hostLanguage = hostLanguage(s.language.toStdString(), s.arabic);
    QString folder = s.tree.isEmpty() ? defaultTree() : s.tree;
    if (folder.startsWith(QLatin1String("file:"))) folder = QUrl(folder).toLocalFile();
    try {
        host.tree.emplace(folder.toStdString());
    } catch (const std::exception& e) {
        // The file tree's text names the folder, a NUL in its name shown.
        qCWarning(panelLog, "the tree cannot be used: %s", e.what());
    }
    return own;
}

void PanelItem::makeModule() {
    const HostSettings read = host_ ? settings_.seedOnly() : settings_;
    if (host_ && !settings_.differing(read).empty())
        qCWarning(panelLog, "resolution, machine, arabic, pictureBackground, language, tree and parameters are "
                            "its host's, which the program gave it: the properties are not read");
    shared_ = SharedModule::find(host_);
    if (shared_) {
        // The process has one set of host services, made by the first panel on them.
        const std::string other = shared_->settings().differing(read);
        if (!other.empty())
            qCWarning(panelLog, "properties not read, as the host services it shares were made from the first "
                                "panel's: %s", other.c_str());
    } else {
        shared_ = host_ ? SharedModule::make(*host_, read) : SharedModule::make(makeOwnHost(), read);
    }
    host_ = &shared_->host();
}

QQuickItem* PanelItem::createOutside(QQmlComponent* given, const char* builtIn, Outside which) {
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) {
        qCWarning(panelLog, "made outside a QML engine, it has no header, heading or footer");
        return nullptr;
    }
    // The built-in stand-ins import the module from the library's own resources.
    if (!engine->importPathList().contains(QLatin1String("qrc:/qt/qml"))) engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    std::unique_ptr<QQmlComponent> own;
    QQmlComponent* component = given;
    if (!component) {
        own = std::make_unique<QQmlComponent>(engine, QUrl(QString::fromLatin1(builtIn)));
        component = own.get();
    }
    QQmlContext* context = given && given->creationContext() ? given->creationContext() : qmlContext(this);
    QObject* object = component->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qCWarning(panelLog, "no item for its %s: %s", which == Footer ? "footer" : which == Header ? "header" : "heading",
                 qPrintable(component->errorString()));
        delete object;
        return nullptr;
    }
    item->setParent(this);
    item->setParentItem(this);
    item->setVisible(false);
    if (item->metaObject()->indexOfProperty("panel") >= 0) item->setProperty("panel", QVariant::fromValue(this));
    component->completeCreate();
    if (which == Footer) {
        const QMetaObject* meta = item->metaObject();
        const int down = meta->indexOfSignal("keyDown(int)"), up = meta->indexOfSignal("keyUp(int)");
        if (down < 0 || up < 0) qCWarning(panelLog, "its footer bar has no signals keyDown(int) and keyUp(int)");
        if (down >= 0)
            QObject::connect(item, meta->method(down), this,
                             staticMetaObject.method(staticMetaObject.indexOfSlot("footerKeyDown(int)")));
        if (up >= 0)
            QObject::connect(item, meta->method(up), this,
                             staticMetaObject.method(staticMetaObject.indexOfSlot("footerKeyUp(int)")));
    }
    return item;
}

void PanelItem::footerKeyDown(int key) {
    auto index = static_cast<std::int16_t>(key);
    run([&] { panel_->Fußzeile_TasteMouseDown(index); });
}

void PanelItem::footerKeyUp(int key) {
    auto index = static_cast<std::int16_t>(key);
    run([&] { panel_->Fußzeile_TasteMouseUP(index); });
}

void PanelItem::executeKey(int key) {
    if (!shared_) return;
    const SharedModule::Running says(*shared_, this);
    std::shared_ptr<HostService> service;
    executeTappedKey(
        model({ElementName::Fußzeile}), key,
        [&] {
            service = host_->createHostService();
            return service.get();
        },
        [this](const std::string& line) { host_->lastResort(line); });
}

std::int32_t PanelItem::exitFunction() const {
    std::int32_t machine = 0;
    if (shared_) {
        try {
            const std::shared_ptr<ParameterService> parameters = host_->createParameterService();
            if (parameters) machine = toByte(parameters->GetParameter(param::CurrentMachine));
        } catch (const Failure&) {
            // A machine number the panel cannot read is machine 0 to the panel as well.
        }
    }
    return machine * 100 + 1011;
}

void PanelItem::writeFooterKeys() {
    QQuickItem* footer = outside_[Footer];
    if (!footer || !shared_) return;
    const ElementModel& m = model({ElementName::Fußzeile});
    footerPictureNames_.resize(ElementModel::KeyCount + 1);
    footerPictureUrls_.resize(ElementModel::KeyCount + 1);
    QVariantList visible{false}, codes{0}, pictures{QString()};
    for (int k = 1; k <= ElementModel::KeyCount; ++k) {
        visible << m.keyVisible(k);
        codes << int{m.keyCode(k)};
        const auto ks = static_cast<std::size_t>(k);
        if (m.keyPicture(k) != footerPictureNames_[ks]) {
            footerPictureNames_[ks] = m.keyPicture(k);
            footerPictureUrls_[k].clear();
            if (!m.keyPicture(k).empty()) {
                try {
                    auto service = host_->createHostService();
                    const std::string file = service ? service->ResolveFileName(m.keyPicture(k)) : std::string();
                    // Only a picture that can be read is shown; the key shows its number otherwise.
                    if (!file.empty() && !qt::FooterBar::readKeyPicture(*service, file, m, k).isNull())
                        footerPictureUrls_[k] = QUrl::fromLocalFile(QString::fromStdString(file)).toString();
                } catch (...) {
                }
            }
        }
        pictures << footerPictureUrls_[k];
    }
    footer->setProperty("keyVisible", visible);
    footer->setProperty("keyCode", codes);
    footer->setProperty("keyPicture", pictures);
}

void PanelItem::writeHeading() {
    QQuickItem* heading = outside_[Heading];
    if (!heading || !shared_) return;
    const ElementModel& m = model({ElementName::Überschrift});
    const std::string index = headingIndex(m);
    if (index != headingIndex_ || headingText_.isEmpty()) {
        headingIndex_ = index;
        headingText_ = qt::headingTextOf(m, *host_);
    }
    const HeadingLayout layout = headingLayout(m.alignment());
    heading->setProperty("text", headingText_);
    heading->setProperty("font", qt::headingFontOf(m));
    heading->setProperty("horizontalAlignment",
                         int(qt::qtAlignment(layout.align) & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter)));
    heading->setProperty("rightToLeft", layout.rightToLeft);
    heading->setProperty("margin", HeadingMargin);
}

// --- What the module's services say while this panel's procedure runs ---

void PanelItem::executed(std::int32_t function) { emit executeFunction(function); }

void PanelItem::reported(const Report& r) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&PanelItem::errorReported)))
        qCWarning(panelLog, "%s", reportLine(r).c_str());
    emit errorReported(static_cast<int>(r.number), QString::fromStdString(r.description),
                       QString::fromStdString(r.source), QString::fromStdString(r.procedure), r.firstReport);
}

void PanelItem::showMessage(const std::string& text) {
    // A panel that is going or an application that quits waits for no answer.
    if (keeper_.ending()) return;
    const QString message = QString::fromStdString(text);
    if (isSignalConnected(QMetaMethod::fromSignal(&PanelItem::messageShown))) {
        emit messageShown(message);
        return;
    }
    QQmlEngine* engine = qmlEngine(this);
    if (qt::unattended() || !engine) {
        // Nobody could press OK: the box is told and closed again at once.
        host_->unattendedMessage(text);
        return;
    }
    QQmlComponent component(engine);
    component.setData(MessageBoxQml, QUrl());
    std::unique_ptr<QObject> box(component.createWithInitialProperties({{QStringLiteral("text"), message}}));
    auto* dialog = qobject_cast<QWindow*>(box.get());
    if (!dialog) {
        host_->unattendedMessage(text);
        return;
    }
    if (window()) dialog->setTransientParent(window());
    // Qt.quit() and Qt.exit() go to a host's QCoreApplication, which drops a quit asked before
    // its event loop runs, as the start-up of a host's first panel is: heard here, they end the
    // box, and are asked again from the host's loop.
    const QPointer<QQmlEngine> asked(engine);
    QObject::connect(engine, &QQmlEngine::quit, dialog, [this, asked] {
        keeper_.quitAsked([asked] {
            if (asked) emit asked->quit();
        });
    });
    QObject::connect(engine, &QQmlEngine::exit, dialog, [this, asked](int code) {
        keeper_.quitAsked([asked, code] {
            if (asked) emit asked->exit(code);
        });
    });
    // Out of its owner's children during the box, the item is the engine's to collect only
    // where it was before.
    const QJSEngine::ObjectOwnership ownership = QJSEngine::objectOwnership(this);
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    keeper_.wait(*dialog);
    QJSEngine::setObjectOwnership(this, ownership);
}

QQuickItem* PanelItem::outsideItem(const ElementModel& element) const {
    switch (element.kind()) {
    case ElementKind::HeaderBar: return outside_[Header];
    case ElementKind::LanguageLabel: return outside_[Heading];
    case ElementKind::FooterBar: return outside_[Footer];
    default: return nullptr;
    }
}

QRect PanelItem::elementRect(ElementId id) const {
    if (!ElementSet::slot(id)) return {};
    const ElementModel& m = scene_.model(id);
    if (isOutsideControl(m.kind())) {
        const QQuickItem* item = outsideItem(m);
        return item ? QRectF(item->position(), item->size()).toRect() : QRect();
    }
    return qt::toQRect(scene_.rectOf(id));
}

bool PanelItem::elementShown(ElementId id) const {
    if (!ElementSet::slot(id)) return false;
    const ElementModel& m = scene_.model(id);
    if (isOutsideControl(m.kind())) {
        const QQuickItem* item = outsideItem(m);
        return item && item->isVisible();
    }
    return scene_.shown(id);
}

QSize PanelItem::modelPixels() const {
    const PixelSize size = scene_.size();
    return QSize(size.width, size.height);
}

// --- Timers ---

bool PanelItem::tick(ElementName timer) {
    if (!panel_ || !scene_.ticks(timer)) return false;
    run([&] { PanelScene::tickProcedure(*panel_, timer); });
    if (afterTick) afterTick(timer);
    return true;
}

// --- What the scene asks of the screen ---

void PanelItem::outsideChanged(const ElementModel& element, Member, int index) {
    if (element.kind() == ElementKind::FooterBar && index >= 0) writeFooterKeys();
    if (element.kind() == ElementKind::LanguageLabel) writeHeading();
}

void PanelItem::outsidePlaced(const ElementModel& element, const PixelRect& rect, bool visible) {
    QQuickItem* item = outsideItem(element);
    if (!item) return;
    const QRect now = qt::toQRect(rect);
    item->setPosition(now.topLeft());
    item->setSize(now.size());
    item->setVisible(visible);
}

void PanelItem::refreshWanted() {
    // Changes made outside an event procedure reach the screen when control returns to the event loop.
    QMetaObject::invokeMethod(this, [this] { scene_.refresh(); }, Qt::QueuedConnection);
}

void PanelItem::drawnChanged(const DrawnElement& element) {
    // Drawing made while persistent drawing was off lies over what is there until the next change.
    if (transientShown_) {
        transientShown_ = false;
        rebuildBackground();
    }
    const std::size_t i = static_cast<std::size_t>(&element - scene_.drawn().data());
    if (element.shown()) renderElement(i);
}

void PanelItem::renderElement(std::size_t i) {
    const DrawnElement& d = scene_.drawn()[i];
    const QSize size = qt::toQRect(d.rect()).size();
    const QSize pixels = size * ratio_;
    if (d.isLabel()) {
        // The countdown: its text rendered once for each change of its caption or place.
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio_);
        image.fill(d.transparent() ? QColor(Qt::transparent) : qt::toQColor(d.backColor()));
        QPainter painter(&image);
        painter.setFont(qt::fontOf(d.font()));
        painter.setPen(qt::toQColor(d.foreColor()));
        painter.drawText(QRect(QPoint(), size), qt::qtAlignment(d.align()), QString::fromStdString(d.text()));
        painter.end();
        Picture& p = labelPictures_[i];
        p.image = std::move(image);
        p.generation = ++generation_;
        looks_[i] = &p;
        return;
    }
    const Artwork artwork = d.picture();
    if (artwork == Artwork::None) {
        looks_[i] = nullptr;
        return;
    }
    Picture& p = artworkPictures_[{static_cast<int>(artwork), pixels.width(), pixels.height()}];
    if (p.generation == 0) {
        // Made once for each size: every tick shows the same pictures in new places.
        p.image = artwork_->rendered(artwork, size, ratio_).toImage();
        p.generation = ++generation_;
    }
    looks_[i] = &p;
}

void PanelItem::resized(PixelSize) {
    takeModelSize();
    rebuildBackground();
    update();
}

void PanelItem::takeModelSize() {
    const QSize wanted = modelPixels();
    const QScopedValueRollback<bool> taking(resizing_, true);
    setImplicitSize(wanted.width(), wanted.height());
    if (QSizeF(wanted) != size()) setSize(wanted);
}

void PanelItem::sayIfHeld() {
    // Anchors that size the item set their size again as soon as the panel sets its own.
    const QSize wanted = modelPixels();
    if (QSizeF(wanted) == size() || std::exchange(saidHeld_, true)) return;
    qCWarning(panelLog, "held at %gx%g by its host (its anchors?): the panel shows itself at %dx%d in its top left "
                        "corner; place it without a size, as with anchors.centerIn",
              width(), height(), wanted.width(), wanted.height());
}

void PanelItem::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (!started_ || resizing_ || now.size() == before.size() || now.size() == QSizeF(modelPixels())) return;
    // The container gave the panel another size: it takes that size and answers with its own.
    scene_.containerResized(static_cast<float>(now.width()) * TwipsPerPixel,
                            static_cast<float>(now.height()) * TwipsPerPixel);
    run([&] { panel_->UserControl_Resize(); });
    sayIfHeld();
}

void PanelItem::backgroundChanged() {
    rebuildBackground();
    update();
}

void PanelItem::rebuildBackground() {
    qt::Background b = qt::composeBackground(modelPixels(), scene_);
    backColorOnly_ = std::move(b.backColorOnly);
    background_.image = std::move(b.image);
    background_.generation = ++generation_;
}

void PanelItem::stroked(const PixelStroke& s, bool persistent) {
    QPainter painter(&background_.image);
    qt::drawStroke(painter, s);
    painter.end();
    backColorOnly_ -= qt::strokeArea(s);
    background_.generation = ++generation_;
    if (!persistent) transientShown_ = true;
    update();
}

// --- The scene graph ---

const QImage* PanelItem::composedOverBackColor(std::size_t i) {
    const DrawnElement& d = scene_.drawn()[i];
    if (ratio_ != 1 || d.isLabel() || d.picture() == Artwork::None) return nullptr;
    const QRect place = qt::toQRect(d.rect());
    if (place.isEmpty() || !qt::coversArea(backColorOnly_, place)) return nullptr;
    for (std::size_t j = 0; j < i; ++j) {
        const DrawnElement& under = scene_.drawn()[j];
        if (under.shown() && qt::toQRect(under.rect()).intersects(place)) return nullptr;
    }
    return &artwork_->composedOver(d.picture(), place.size(), 1, qt::toQColor(scene_.backColor()).rgb());
}

QSGNode* PanelItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* win = window();
    if (!win) return old;
    auto* root = static_cast<PanelNode*>(old);
    if (!root) {
        root = new PanelNode;
        root->background = new PictureNode;
        root->appendChildNode(root->background);
        for (PictureNode*& place : root->places) {
            place = new PictureNode;
            root->appendChildNode(place);
        }
        auto* unseen = new QSGOpacityNode;
        unseen->setOpacity(0);
        root->cover = win->createRectangleNode();
        root->cover->setColor(Qt::transparent);
        unseen->appendChildNode(root->cover);
        root->appendChildNode(unseen);
    }
    const auto textureOf = [&](quint64 generation, const QImage& image) {
        auto& texture = root->textures[generation];
        if (!texture) texture.reset(win->createTextureFromImage(image));
        return texture.get();
    };
    const bool copying = win->rendererInterface()->graphicsApi() == QSGRendererInterface::Software && seenWhole();
    QRectF changed;
    std::set<quint64> used;
    if (root->backgroundGeneration != background_.generation) {
        const QRectF all(QPointF(), QSizeF(background_.image.size()));
        root->background->show(*win, textureOf(background_.generation, background_.image), all);
        root->backgroundGeneration = background_.generation;
        changed = all;
    }
    used.insert(background_.generation);

    for (std::size_t i = 0; i < Drawn; ++i) {
        const DrawnElement& d = scene_.drawn()[i];
        PictureNode& place = *root->places[i];
        const QRectF before = place.shown();
        const QRectF rect(qt::toQRect(d.rect()));
        bool moved = false;
        if (!d.shown() || !looks_[i]) {
            moved = place.clear();
        } else if (const QImage* copied = copying ? composedOverBackColor(i) : nullptr) {
            moved = place.copy(*win, *copied, rect);
        } else {
            const Picture& p = *looks_[i];
            moved = place.show(*win, textureOf(p.generation, p.image), rect);
            used.insert(p.generation);
        }
        if (moved) changed |= before | place.shown();
    }
    lastRepaint_ = changed.toAlignedRect();
    if (!changed.isEmpty()) {
        root->cover->setRect(changed);
        // Dirty even where the rectangle is the last frame's.
        root->cover->markDirty(QSGNode::DirtyMaterial);
    }
    // Textures of pictures no longer shown go; those of the cloth and bubble stay while shown.
    for (auto it = root->textures.begin(); it != root->textures.end();)
        it = used.count(it->first) ? std::next(it) : root->textures.erase(it);
    return root;
}

bool PanelItem::seenWhole() const {
    for (const QQuickItem* item = this; item; item = item->parentItem())
        if (item->opacity() < 1) return false;
    return true;
}

void PanelItem::watchOpacities() {
    for (const QMetaObject::Connection& c : opacityWatch_) disconnect(c);
    opacityWatch_.clear();
    for (QQuickItem* item = this; item; item = item->parentItem()) {
        opacityWatch_.push_back(connect(item, &QQuickItem::opacityChanged, this, [this] { update(); }));
        if (item != this) opacityWatch_.push_back(connect(item, &QQuickItem::parentChanged, this, [this] { watchOpacities(); }));
    }
}

void PanelItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // The pictures are copied only while nothing is seen through an opacity, which the item
    // and its containers can change at any time.
    if (change == ItemParentHasChanged || change == ItemSceneChange) watchOpacities();
    if ((change == ItemSceneChange && data.window) || change == ItemDevicePixelRatioHasChanged) {
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
        if (ratio == ratio_) return;
        // Sharp on a screen of another density: the pictures are made again for its device pixels.
        ratio_ = ratio;
        if (!started_) return;
        for (std::size_t i = 0; i < Drawn; ++i)
            if (scene_.drawn()[i].shown()) renderElement(i);
        update();
    }
}

// --- Input: the panel takes every touch and click and does nothing with it ---

void PanelItem::mousePressEvent(QMouseEvent* event) { event->accept(); }
void PanelItem::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void PanelItem::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void PanelItem::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void PanelItem::touchEvent(QTouchEvent* event) { event->accept(); }
void PanelItem::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace sorvanel::quick
