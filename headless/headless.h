#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "module.h"
#include "panel/sorvanel.h"
#include "platform/element_model.h"
#include "platform/element_set.h"
#include "hosts/error_messenger.h"
#include "hosts/file_tree.h"
#include "headless/effect_log.h"
#include "headless/faults.h"
#include "platform/surface_model.h"

namespace sorvanel {

// What the simulated host and screen offer.
struct HostSetup {
    std::map<std::string, Variant> parameters;  // a parameter never set reads as Empty
    std::optional<FileTree> tree;               // without one every resolve fails
    std::optional<std::string> exeName = "Sorvanel";  // nothing: reading it fails
    float twipsPerPixelX = 15;
    float twipsPerPixelY = 15;
    std::vector<float> randoms;                 // handed out first, then a fixed-seed generator
};

// The platform services in memory: every effect goes to the log, every
// fallible operation through the fault plan.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(HostSetup& setup, EffectLog& log, FaultPlan& faults);

    std::string executableName() override;
    float twipsPerPixelX() override;
    float twipsPerPixelY() override;
    float random() override;
    void messageBox(const std::string& text) override;
    PictureRef loadPicture(const std::string& fileName) override;
    std::unique_ptr<InputFile> openForReading(const std::string& fileName) override;
    std::unique_ptr<OutputFile> createForWriting(const std::string& fileName) override;
    std::shared_ptr<ParameterService> createParameterService() override;
    std::shared_ptr<HostService> createHostService() override;
    Object createErrorMessenger() override;
    void lastResort(const std::string& line) override;

    std::vector<Report> reports;          // every report the messenger took
    int closeCalls = 0;                   // CloseMe calls
    std::vector<std::int32_t> executed;   // functions the host executed
    std::function<void(std::int32_t)> onExecute;

    HostSetup& setup;
    EffectLog& log;
    FaultPlan& faults;

private:
    std::size_t nextRandom_ = 0;
    std::mt19937 generator_{20261222};
};

// The panel's container in memory: the element set, with every access recorded and
// passed through the fault plan, and the timers on the process's clock.
class HeadlessContainer : private ElementObserver, private SurfaceObserver {
public:
    HeadlessContainer(EffectLog& log, FaultPlan& faults, const std::int64_t& clock);

    // What the panel is given as its container.
    ElementSet& elements() { return set_; }
    // The element itself, without the container's reach.
    ElementModel& model(ElementId id) { return set_.model(id); }
    SurfaceModel& surfaceModel() { return set_.surfaceModel(); }

    // When a timer fires next; nothing while it is disabled.
    std::optional<std::int64_t> due(ElementName timer) const;
    void rescheduleAfterTick(ElementName timer, std::int64_t tickTime);

private:
    void beforeReach(ElementModel& element) override;
    void beforeGet(ElementModel& element, Member member) override;
    void beforePut(ElementModel& element, Member member, int index, const Variant& value) override;
    void afterPut(ElementModel& element, Member member, int index, const Variant& value) override;
    void before(SurfaceModel& surface, SurfaceOp operation) override;
    void afterSize(SurfaceModel& surface, SurfaceOp dimension) override;
    void afterAutoRedraw(SurfaceModel& surface) override;
    void afterPicture(SurfaceModel& surface) override;
    void afterStroke(SurfaceModel& surface, const Stroke& stroke) override;
    std::string target(const ElementModel& element, Member member) const;
    // Kept out of the put itself, which runs on every step while recording is off.
    void recordPut(const ElementModel& element, Member member, int index, const Variant& value,
                   std::optional<std::int32_t> failed);

    EffectLog& log_;
    FaultPlan& faults_;
    const std::int64_t& clock_;
    ElementSet set_;
    std::int64_t due_[2] = {-1, -1};  // TimerLappen, Timer
};

// One process of a host: the module-wide state, its panels and a clock.
class HeadlessProcess {
public:
    explicit HeadlessProcess(HostSetup setup = {});
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;

    HostSetup setup;
    EffectLog log;
    FaultPlan faults;
    HeadlessPlatform platform;
    Module module;

    // A stored setting that every panel created from now on starts with.
    void configure(ElementId id, std::string member, Variant value);

    // The container creates a panel and runs its start-up; later events go to it.
    Sorvanel& create();
    // Selects the n-th panel (1 for the first) for the events that follow.
    void select(int n);
    std::size_t panelCount() const { return panels_.size(); }
    Sorvanel& panel();
    HeadlessContainer& container();

    void resize(float width, float height);
    void show();
    // The container destroys the panel after its teardown; it stays selectable for dumps.
    void terminate();
    void press(std::int16_t key);
    void release(std::int16_t key);
    // Advances the clock; each enabled timer ticks once for every full interval.
    void wait(std::int64_t ms);
    void callZeichneLappen();
    void callRahmen(Variant x1, Variant y1, Variant x2, std::int16_t y2);
    // The whole state as one JSON object.
    std::string dumpJson();
    void dump();

    std::int64_t now() const { return clock_; }

private:
    struct Hosted {
        std::unique_ptr<HeadlessContainer> container;
        std::unique_ptr<Sorvanel> panel;
        bool terminated = false;  // the container has destroyed it: its timers tick no more
    };
    void event(const char* name, std::optional<int> index = std::nullopt);
    Hosted& current();

    std::int64_t clock_ = 0;
    std::vector<Hosted> panels_;
    std::size_t current_ = 0;
    struct Setting {
        ElementId id;
        std::string member;
        Variant value;
    };
    std::vector<Setting> settings_;
};

}  // namespace sorvanel
