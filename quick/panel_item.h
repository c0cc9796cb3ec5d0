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
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// moc reads no identifiers outside ASCII, which the panel's names have.
#ifndef Q_MOC_RUN
#include "panel/sorvanel.h"
#include "platform/element_model.h"
#include "platform/panel_scene.h"
#include "qt/panel_keeper.h"
#include "qt/panel_timers.h"
#endif

namespace sorvanel {
class Module;
namespace qt {
class ArtworkCache;
}
}  // namespace sorvanel

namespace sorvanel::quick {

class QuickHost;
class QuickPlatform;

// The panel as a Qt Quick item, and its control container: the cloth, the bubbles
// and the countdown drawn by the scene graph, the header bar, the heading and the
// footer key bar as child items made from components a host may replace. The
// properties are read once, when the item is complete: then the panel starts.
class PanelItem : public QQuickItem, private SceneScreen {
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

    int resolution() const { return resolution_; }
    void setResolution(int v) { setStartup("resolution", resolution_, v); }
    int machine() const { return machine_; }
    void setMachine(int v) {
        machineSet_ = true;
        setStartup("machine", machine_, v);
    }
    bool arabic() const { return arabic_; }
    void setArabic(bool v) { setStartup("arabic", arabic_, v); }
    bool pictureBackground() const { return pictureBackground_; }
    void setPictureBackground(bool v) { setStartup("pictureBackground", pictureBackground_, v); }
    QString language() const { return language_; }
    void setLanguage(const QString& v) { setStartup("language", language_, v); }
    QString tree() const { return tree_; }
    void setTree(const QString& v) { setStartup("tree", tree_, v); }
    QVariantMap parameters() const { return parameters_; }
    void setParameters(const QVariantMap& v) { setStartup("parameters", parameters_, v); }
    QVariant seed() const { return seed_; }
    void setSeed(const QVariant& v) { setStartup("seed", seed_, v); }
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

    // Before the item is complete: without real timers the timers tick only when
    // tick is called, as a test that steps through time does.
    void setRealTimers(bool real) { realTimers_ = real; }
    // One tick of timer TimerLappen or Timer: runs its tick procedure if the timer is enabled.
    bool tick(ElementName timer);
    // Called after each tick procedure, once its effects are on the way to the screen.
    std::function<void(ElementName)> afterTick;

    Sorvanel* panel() { return panel_.get(); }
    ElementModel& model(ElementId id) { return scene_.model(id); }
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

    template <class T> void setStartup(const char* property, T& member, const T& value) {
        if (member == value) return;
        if (started_) setLate(property);
        member = value;
        emit startupChanged();
    }
    void setLate(const char* property);

    void start();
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
        scene_.run(procedure);
    }
    QQuickItem* outsideItem(const ElementModel& element) const;
    QSize modelPixels() const;
    void rebuildBackground();
    // Makes the picture the scene graph shows for drawn element i.
    void renderElement(std::size_t i);
    QQuickItem* createOutside(QQmlComponent* given, const char* builtIn, Outside which);
    void writeFooterKeys();
    void writeHeading();
    void showMessage(const std::string& text);

    qt::PanelKeeper keeper_{*this};
    // What the host sets before the panel starts.
    int resolution_ = 0;
    int machine_ = 3;
    bool machineSet_ = false;
    bool arabic_ = false;
    bool pictureBackground_ = false;
    QString language_, tree_;
    QVariantMap parameters_;
    QVariant seed_;
    QQmlComponent* footerBar_ = nullptr;
    QQmlComponent* headerBar_ = nullptr;
    QQmlComponent* heading_ = nullptr;
    std::string headingIndex_;
    QString headingText_;

    std::unique_ptr<QuickHost> host_;
    std::unique_ptr<QuickPlatform> platform_;
    std::unique_ptr<Module> module_;
    PanelScene scene_;
    std::array<quint64, PanelScene::DrawingOrder.size()> looks_{};  // which picture the scene graph shows, by drawing order
    std::array<QQuickItem*, 3> outside_{};
    std::unique_ptr<qt::ArtworkCache> artwork_;
    qt::PanelTimers timers_;
    std::unique_ptr<Sorvanel> panel_;
    std::vector<std::string> footerPictureNames_;
    QStringList footerPictureUrls_;

    Picture background_;  // back colour, picture and the persistent strokes
    bool transientShown_ = false;  // strokes drawn without persistent drawing over it, until the next change
    // The cloth's and bubbles' pictures by drawing and size; the countdown's by its slot.
    std::map<std::tuple<int, int, int>, Picture> artworkPictures_;
    std::map<std::size_t, Picture> labelPictures_;  // by drawing order
    quint64 generation_ = 0;
    qreal ratio_ = 1;
    bool realTimers_ = true;
    bool started_ = false;
    std::set<std::string> setLate_;  // the properties set after the start, each said once
    QRect lastRepaint_;
};

}  // namespace sorvanel::quick
