#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegion>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// moc reads no identifiers outside ASCII, which the panel's names have.
#ifndef Q_MOC_RUN
#include "panel/sorvanel.h"
#include "platform/element_model.h"
#include "platform/panel_scene.h"
#include "qt/panel_keeper.h"
#include "qt/panel_timers.h"
#include "quick/shared_module.h"
#endif

namespace sorvanel::qt {
class ArtworkCache;
class PanelServices;
}

namespace sorvanel::quick {

class ItemServices;

// The panel as a Qt Quick item, and its control container: the cloth, the bubbles
// and the countdown drawn by the scene graph, the header bar, the heading and the
// footer key bar as child items made from components a host may replace. The
// properties are read once, when the item is complete: then the panel starts.
// A QML host gives the host's parameters, tree and language as properties, and
// the item plays the host's services for its panel from them; a program gives
// its own services with setHost instead. Every item on the same services shares
// one module with them (see SharedModule).
class PanelItem : public QQuickItem, private SceneScreen, private ModuleItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(CleaningPanel)
    Q_PROPERTY(int resolution READ resolution WRITE setResolution NOTIFY startupChanged)
    Q_PROPERTY(int machine READ machine WRITE setMachine NOTIFY startupChanged)
    Q_PROPERTY(bool arabic READ arabic WRITE setArabic NOTIFY startupChanged)
    Q_PROPERTY(bool pictureBackground READ pictureBackground WRITE setPictureBackground NOTIFY startupChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY startupChanged)
    Q_PROPERTY(QString tree READ tree WRITE setTree NOTIFY startupChanged)
    Q_PROPERTY(QVariantMap parameters READ parameters WRITE setParameters NOTIFY startupChanged)
    Q_PROPERTY(QVariant seed READ seed WRITE setSeed NOTIFY startupChanged)
    Q_PROPERTY(QQmlComponent* footerBar READ footerBar WRITE setFooterBar NOTIFY startupChanged)
    Q_PROPERTY(QQmlComponent* headerBar READ headerBar WRITE setHeaderBar NOTIFY startupChanged)
    Q_PROPERTY(QQmlComponent* heading READ heading WRITE setHeading NOTIFY startupChanged)
    Q_PROPERTY(QQuickItem* footerItem READ footerItem CONSTANT)
    Q_PROPERTY(QQuickItem* headerItem READ headerItem CONSTANT)
    Q_PROPERTY(QQuickItem* headingItem READ headingItem CONSTANT)

public:
    explicit PanelItem(QQuickItem* parent = nullptr);
    ~PanelItem() override;

    int resolution() const { return settings_.resolution; }
    void setResolution(int v) { setStartup("resolution", settings_.resolution, v); }
    int machine() const { return settings_.machine.value_or(3); }
    void setMachine(int v) { setStartup("machine", settings_.machine, std::optional<int>(v)); }
    bool arabic() const { return settings_.arabic; }
    void setArabic(bool v) { setStartup("arabic", settings_.arabic, v); }
    bool pictureBackground() const { return settings_.pictureBackground; }
    void setPictureBackground(bool v) { setStartup("pictureBackground", settings_.pictureBackground, v); }
    QString language() const { return settings_.language; }
    void setLanguage(const QString& v) { setStartup("language", settings_.language, v); }
    QString tree() const { return settings_.tree; }
    void setTree(const QString& v) { setStartup("tree", settings_.tree, v); }
    QVariantMap parameters() const { return settings_.parameters; }
    void setParameters(const QVariantMap& v) { setStartup("parameters", settings_.parameters, v); }
    QVariant seed() const { return settings_.seed; }
    void setSeed(const QVariant& v) { setStartup("seed", settings_.seed, v); }
    QQmlComponent* footerBar() const { return footerBar_; }
    void setFooterBar(QQmlComponent* v) { setStartup("footerBar", footerBar_, v); }
    QQmlComponent* headerBar() const { return headerBar_; }
    void setHeaderBar(QQmlComponent* v) { setStartup("headerBar", headerBar_, v); }
    QQmlComponent* heading() const { return heading_; }
    void setHeading(QQmlComponent* v) { setStartup("heading", heading_, v); }
    QQuickItem* footerItem() const { return outside_[Footer]; }
    QQuickItem* headerItem() const { return outside_[Header]; }
    QQuickItem* headingItem() const { return outside_[Heading]; }

    // Executes the TasteCode of footer key 1 to 10 through the host's ExecuteFunction,
    // as a tap on the key does; key 11 and a key without a function execute nothing.
    Q_INVOKABLE void executeKey(int key);

    // Before the item is complete: the panel runs on the program's host services (its
    // parameters, tree, language, messenger and executed functions), which outlive the item,
    // instead of services of the item's own made from its properties. Neither the properties
    // resolution, machine, arabic, pictureBackground, language, tree and parameters are then
    // read, nor the signals executeFunction and errorReported emitted: the host's services
    // take what they would say.
    void setHost(qt::PanelServices& host);
    // Before the item is complete: without real timers the timers tick only when
    // tick is called, as a test that steps through time does.
    void setRealTimers(bool real) { realTimers_ = real; }
    // One tick of timer TimerLappen or Timer: runs its tick procedure if the timer is enabled.
    bool tick(ElementName timer);
    // Called after each tick procedure, once its effects are on the way to the screen.
    std::function<void(ElementName)> afterTick;

    Sorvanel* panel() { return panel_.get(); }
    ElementModel& model(ElementId id) { return scene_.model(id); }
    // The panel's elements and its surface, as its procedures reach them.
    Container& container() { return scene_.elements(); }
    const PanelScene& scene() const { return scene_; }
    qt::PanelTimers& timers() { return timers_; }
    // The pixels the element covers on the item, as drawn.
    QRect elementRect(ElementId id) const;
    bool elementShown(ElementId id) const;
    // What the last frame repainted of the panel's own pictures: all that changed in it.
    QRect lastRepaint() const { return lastRepaint_; }
    // The exit function of the host's machine: machine × 100 + 1011.
    std::int32_t exitFunction() const;

signals:
    void executeFunction(int number);
    void errorReported(int number, const QString& description, const QString& source, const QString& procedure,
                       bool first);
    void messageShown(const QString& text);
    void startupChanged();

protected:
    bool event(QEvent* event) override;
    void componentComplete() override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void footerKeyDown(int key);
    void footerKeyUp(int key);

private:
    enum Outside { Header, Heading, Footer };
    // A picture of the panel's for the scene graph, and the generation it was made in.
    struct Picture {
        QImage image;
        quint64 generation = 0;
    };

    // After the start a property keeps the value the panel started with, which it reads back.
    template <class T> void setStartup(const char* property, T& member, const T& value) {
        if (member == value) return;
        if (started_) {
            setLate(property);
            return;
        }
        member = value;
        emit startupChanged();
    }
    void setLate(const char* property);

    void start();
    // The module the panel runs on: the one its host's panels share, or a new one.
    void makeModule();
    // Services of the item's own for a QML host, from the properties.
    std::unique_ptr<ItemServices> makeOwnHost();
    // Takes the size the panel gives itself, and offers it as its implicit size.
    void takeModelSize();
    // Says once that the host holds the item at another size than the panel's.
    void sayIfHeld();
    // ModuleItem
    void executed(std::int32_t function) override;
    void reported(const Report& report) override;
    void showMessage(const std::string& text) override;
    // SceneScreen
    void invalidate(const PixelRect&) override { update(); }
    void startTimer(ElementName timer, std::int32_t interval) override { timers_.start(timer, interval); }
    void stopTimer(ElementName timer) override { timers_.stop(timer); }
    void outsideChanged(const ElementModel& element, Member member, int index) override;
    void outsidePlaced(const ElementModel& element, const PixelRect& rect, bool visible) override;
    void drawnChanged(const DrawnElement& element) override;
    void resized(PixelSize size) override;
    void backgroundChanged() override;
    void stroked(const PixelStroke& stroke, bool persistent) override;
    void refreshWanted() override;

    template <class F> void run(F&& procedure) {
        const qt::PanelKeeper::Procedure running(keeper_);
        const SharedModule::Running says(*shared_, this);
        scene_.run(procedure);
    }
    QQuickItem* outsideItem(const ElementModel& element) const;
    QSize modelPixels() const;
    void rebuildBackground();
    // Makes the picture the scene graph shows for drawn element i.
    void renderElement(std::size_t i);
    // Drawn element i's picture drawn over the back colour where it may be copied so, else null.
    const QImage* composedOverBackColor(std::size_t i);
    // Whether the item and its containers are all at full opacity, and a repaint when one changes.
    bool seenWhole() const;
    void watchOpacities();
    QQuickItem* createOutside(QQmlComponent* given, const char* builtIn, Outside which);
    void writeFooterKeys();
    void writeHeading();

    qt::PanelKeeper keeper_{*this};
    // What the host sets before the panel starts.
    HostSettings settings_;
    QQmlComponent* footerBar_ = nullptr;
    QQmlComponent* headerBar_ = nullptr;
    QQmlComponent* heading_ = nullptr;
    std::string headingIndex_;
    QString headingText_;

    // What the panel runs on: the host's services (the program's, or those of the items' own),
    // the platform over them and the module, shared with the other panels on them; set by
    // makeModule.
    qt::PanelServices* host_ = nullptr;
    std::shared_ptr<SharedModule> shared_;
    PanelScene scene_;
    // The picture the scene graph shows for each drawn element, by drawing order; null for none.
    std::array<const Picture*, PanelScene::DrawingOrder.size()> looks_{};
    std::array<QQuickItem*, 3> outside_{};
    std::unique_ptr<qt::ArtworkCache> artwork_;
    qt::PanelTimers timers_;
    std::unique_ptr<Sorvanel> panel_;
    std::vector<std::string> footerPictureNames_;
    QStringList footerPictureUrls_;

    Picture background_;  // back colour, picture and the persistent strokes
    // Where the background is the back colour alone, outside its picture and what strokes touch.
    QRegion backColorOnly_;
    bool transientShown_ = false;  // strokes drawn without persistent drawing over it, until the next change
    // The cloth's and bubbles' pictures by drawing and size; the countdown's by its slot.
    std::map<std::tuple<int, int, int>, Picture> artworkPictures_;
    std::map<std::size_t, Picture> labelPictures_;  // by drawing order
    quint64 generation_ = 0;
    qreal ratio_ = 1;
    bool realTimers_ = true;
    bool started_ = false;
    bool resizing_ = false;  // while the item takes the size the panel gives itself
    bool saidHeld_ = false;  // that its host holds it at another size
    std::set<std::string> setLate_;  // the properties set after the start, each said once
    QRect lastRepaint_;
    std::vector<QMetaObject::Connection> opacityWatch_;
};

}  // namespace sorvanel::quick
