#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "module.h"
#include "panel/sorvanel.h"
#include "platform/element_model.h"
#include "platform/element_set.h"
#include "platform/timer_rule.h"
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

    // Both lists stay empty while the log keeps nothing (log.keep false): a host that
    // prints every effect as it comes has seen them as calls already.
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

// The due times of the running timers of a process's panels. The earliest comes first;
// at the same time the panel created first, and of one panel TimerLappen before Timer.
class TimerQueue {
public:
    struct Entry {
        std::int64_t due;
        std::size_t panel;  // creation order, 0 for the first
        int slot;           // 0 TimerLappen, 1 Timer
        auto operator<=>(const Entry&) const = default;
    };
    void add(const Entry& entry) { entries_.insert(entry); }
    void remove(const Entry& entry) { entries_.erase(entry); }
    // Moves an entry to another due time without allocating: one tick does this.
    void move(const Entry& entry, std::int64_t due);
    const Entry* first() const { return entries_.empty() ? nullptr : &*entries_.begin(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::set<Entry> entries_;
};

// The panel's container in memory: the element set, with every access recorded and
// passed through the fault plan, and the timers on the process's clock.
class HeadlessContainer : private ElementObserver, private SurfaceObserver {
public:
    // The container is the panel-th of its process; its timers go into timers.
    HeadlessContainer(EffectLog& log, FaultPlan& faults, const std::int64_t& clock, TimerQueue& timers,
                      std::size_t panel);
    ~HeadlessContainer() override;
    HeadlessContainer(const HeadlessContainer&) = delete;
    HeadlessContainer& operator=(const HeadlessContainer&) = delete;

    // What the panel is given as its container.
    ElementSet& elements() { return set_; }
    // The element itself, without the container's reach.
    ElementModel& model(ElementId id) { return set_.model(id); }
    SurfaceModel& surfaceModel() { return set_.surfaceModel(); }

    // Starts the timers that their stored settings enable, each one interval from now;
    // the process calls it once the stored settings are in place.
    void startTimers();
    // When a timer fires next; nothing while it is stopped.
    std::optional<std::int64_t> due(ElementName timer) const;
    void rescheduleAfterTick(ElementName timer, std::int64_t tickTime);

private:
    // Switches the quiet path on or off as the log and the fault plan now say.
    void switchQuietPath();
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
    // Runs or stops a timer as its element now says.
    void applyTimer(int slot);
    void setDue(int slot, std::int64_t due);

    EffectLog& log_;
    FaultPlan& faults_;
    const std::int64_t& clock_;
    TimerQueue& timers_;
    const std::size_t panel_;
    ElementSet set_;
    struct Running {
        std::int64_t due = -1;  // -1: stopped
        TimerRule rule;
    };
    Running running_[2];  // TimerLappen, Timer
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
    // The panel and its container; a terminated panel has neither (std::logic_error).
    Sorvanel& panel();
    HeadlessContainer& container();

    void resize(float width, float height);
    void show();
    // The container runs the panel's teardown and destroys it with its container and its
    // timers. With keepForDump its state (not the module's) is kept as dump text for
    // later dumps; without it a dump of it is refused. Not from inside a procedure of
    // that panel (a callback such as onExecute).
    void terminate(bool keepForDump = false);
    void press(std::int16_t key);
    void release(std::int16_t key);
    // Advances the clock; each running timer ticks once for every full interval.
    void wait(std::int64_t ms);
    void callZeichneLappen();
    void callRahmen(Variant x1, Variant y1, Variant x2, std::int16_t y2);
    // The whole state as one JSON object.
    std::string dumpJson();
    void dump();

    std::int64_t now() const { return clock_; }
    // The timers of live panels that are running: a tick costs time in this number only.
    std::size_t runningTimers() const { return timers_.size(); }

private:
    // A terminated panel's own part of a dump.
    struct Kept {
        std::string fields, elements;
    };
    // Small, since one stays for every panel ever created.
    struct Hosted {
        std::unique_ptr<HeadlessContainer> container;  // both empty once terminated
        std::unique_ptr<Sorvanel> panel;
        std::unique_ptr<const Kept> kept;  // when terminated with keepForDump
    };
    void event(const char* name, std::optional<int> index = std::nullopt);
    Hosted& current();
    std::string fieldsJson(Hosted& h) const;
    std::string elementsJson(Hosted& h) const;

    std::int64_t clock_ = 0;
    TimerQueue timers_;  // before the panels, whose containers leave it on destruction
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
