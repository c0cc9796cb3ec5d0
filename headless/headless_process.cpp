/*
 * Drives a whole run: it creates panels, sends them events, moves a simulated clock and writes
 * their state as JSON. Each panel is paired with its container, and both sit in a list whose
 * positions are also used by the entries of the timer queue. Events go to the current panel, which
 * is the latest created until another is selected. Time passes only in wait, which fires due
 * timers in order. After a teardown the pair is empty but keeps its position, with its last state
 * if that was asked for.
 */
#include <stdexcept>

#include "automation/failure.h"
#include "headless/headless.h"
#include "headless/json.h"

namespace sorvanel {

HeadlessProcess::HeadlessProcess(HostSetup s)
    : setup(std::move(s)), platform(setup, log, faults), module(platform) {}

// Settings are only stored here and reach the panels created afterwards; existing panels do not
// change.
void HeadlessProcess::configure(ElementId id, std::string member, Variant value) {
    settings_.push_back({id, std::move(member), std::move(value)});
}

Sorvanel& HeadlessProcess::create() {
    Hosted hosted;
    // The list's size before the push is the position this panel will get, and its timer entries
    // carry that number.
    hosted.container = std::make_unique<HeadlessContainer>(log, faults, clock_, timers_, panels_.size());
    for (const Setting& s : settings_) hosted.container->model(s.id).configure(s.member, s.value);
    // The timers start as the stored settings say, not as the element table does.
    hosted.container->startTimers();
    hosted.panel = std::make_unique<Sorvanel>(module, hosted.container->elements());
    panels_.push_back(std::move(hosted));
    // The panel is made current before it initializes, so code reached from there finds it through
    // current.
    current_ = panels_.size() - 1;
    event("create");
    panels_.back().panel->UserControl_Initialize();
    return *panels_.back().panel;
}

// Panels count from 1 here and from 0 in the list, so 1 selects position 0. A terminated panel can
// still be selected, which lets its kept state be dumped.
void HeadlessProcess::select(int n) {
    if (n < 1 || static_cast<std::size_t>(n) > panels_.size())
        throw std::out_of_range("no panel " + std::to_string(n));
    current_ = static_cast<std::size_t>(n - 1);
}

HeadlessProcess::Hosted& HeadlessProcess::current() {
    if (panels_.empty()) throw std::logic_error("no panel has been created");
    Hosted& h = panels_[current_];
    if (!h.panel) throw std::logic_error("panel " + std::to_string(current_ + 1) + " has been terminated");
    return h;
}

Sorvanel& HeadlessProcess::panel() { return *current().panel; }
HeadlessContainer& HeadlessProcess::container() { return *current().container; }

void HeadlessProcess::event(const char* name, std::optional<int> index) {
    Effect e{Effect::Kind::Event, name};
    e.index = index;
    log.add(std::move(e));
}

void HeadlessProcess::resize(float width, float height) {
    // Looked up before logging, so without a live panel this throws and leaves no resize entry.
    Hosted& h = current();
    event("resize");
    // The surface gets its new size first, so that the panel's handler finds it in place.
    h.container->surfaceModel().resizeTo(width, height);
    h.panel->UserControl_Resize();
}

void HeadlessProcess::show() {
    event("show");
    current().panel->UserControl_Show();
}

void HeadlessProcess::terminate(bool keepForDump) {
    Hosted& h = current();
    event("terminate");
    h.panel->UserControl_Terminate();
    // Taken after the terminate handler, to include what it changed, and before the objects it
    // reads are destroyed.
    if (keepForDump) h.kept = std::make_unique<const Kept>(Kept{fieldsJson(h), elementsJson(h)});
    // The panel goes first, since it was built on the container's elements.
    h.panel.reset();
    h.container.reset();  // its timers leave the queue with it
}

void HeadlessProcess::press(std::int16_t key) {
    event("press", key);
    current().panel->Fußzeile_TasteMouseDown(key);
}

void HeadlessProcess::release(std::int16_t key) {
    event("release", key);
    current().panel->Fußzeile_TasteMouseUP(key);
}

// Runs the ticks due up to and including the end time, then sets the clock there. From 0 with a
// 400 interval, waiting 1000 ticks at 400 and 800 and leaves the next due at 1200.
void HeadlessProcess::wait(std::int64_t ms) {
    const std::int64_t until = clock_ + ms;
    while (const TimerQueue::Entry* next = timers_.first()) {
        if (next->due > until) break;
        // Copied, because the handler may start or stop timers and so alter or free the entry in
        // the queue.
        const TimerQueue::Entry tick = *next;
        // Slot numbers must agree with PanelTimers and timerSlot, which the container uses for the
        // same two timers.
        const ElementName which = tick.slot == 0 ? ElementName::TimerLappen : ElementName::Timer;
        Hosted& h = panels_[tick.panel];
        // Set before the handler runs, so a timer it starts counts from this tick and not from the
        // start of the wait.
        clock_ = tick.due;
        Effect e{Effect::Kind::Tick, std::string(nameOf(which))};
        e.time = tick.due;
        log.add(std::move(e));
        if (which == ElementName::TimerLappen) h.panel->TimerLappen_Timer();
        else h.panel->Timer_Timer();
        // Comes after the handler, so that a due time the handler changed is left as it is.
        h.container->rescheduleAfterTick(which, tick.due);
    }
    clock_ = until;
}

void HeadlessProcess::callZeichneLappen() {
    event("call ZeichneLappen");
    current().panel->ZeichneLappen();
}

void HeadlessProcess::callRahmen(Variant x1, Variant y1, Variant x2, std::int16_t y2) {
    event("call Rahmen");
    current().panel->Rahmen(x1, y1, x2, y2);
}

// Gives the members without the enclosing braces, which dumpJson adds, so the text can be kept and
// used later.
std::string HeadlessProcess::fieldsJson(Hosted& h) const {
    using json::number;
    using json::quote;
    const Sorvanel& p = *h.panel;
    std::string out = "\"CountdownValue\":" + std::to_string(p.CountdownValue);
    out += ",\"WipeRadius\":" + std::to_string(p.WipeRadius);
    out += ",\"WipeAngle\":" + std::to_string(p.WipeAngle);
    out += ",\"WipeCenterX\":" + std::to_string(p.WipeCenterX);
    out += ",\"WipeCenterY\":" + std::to_string(p.WipeCenterY);
    out += ",\"MachineNumber\":" + std::to_string(p.MachineNumber);
    out += ",\"OcxName\":" + quote(p.OcxName);
    SurfaceModel& surface = h.container->surfaceModel();
    out += ",\"Width\":" + number(surface.currentWidth()) + ",\"Height\":" + number(surface.currentHeight());
    out += ",\"AutoRedraw\":" + std::string(surface.autoRedraw() ? "true" : "false");
    out += ",\"Picture\":" + quote(surface.picture() ? surface.picture()->fileName() : "");
    return out;
}

std::string HeadlessProcess::elementsJson(Hosted& h) const {
    using json::quote;
    std::string out;
    bool first = true;
    for (auto& e : h.container->elements()) {
        if (!first) out += ",";
        first = false;
        out += quote(displayName(e->id())) + ":{";
        bool firstMember = true;
        // TastePicture is the upper bound, so a member with a higher value would be missing from
        // the dump until this is changed.
        for (int m = 0; m <= static_cast<int>(Member::TastePicture); ++m) {
            auto member = static_cast<Member>(m);
            if (!e->has(member)) continue;
            auto emit = [&](const std::string& key, const Variant& v) {
                if (!firstMember) out += ",";
                firstMember = false;
                out += quote(key) + ":" + json::value(v);
            };
            if (member == Member::TasteVisible || member == Member::TasteCode || member == Member::TastePicture) {
                // These members hold one value per key, counted from 1, and each gets its own
                // entry with the key number in brackets after the path.
                for (int k = 1; k <= ElementModel::KeyCount; ++k)
                    emit(std::string(memberPath(member)) + "(" + std::to_string(k) + ")", e->value(member, k));
            } else {
                emit(std::string(memberPath(member)), e->value(member));
            }
        }
        out += "}";
    }
    return out;
}

std::string HeadlessProcess::dumpJson() {
    using json::number;
    using json::quote;
    if (panels_.empty()) throw std::logic_error("no panel has been created");
    // Does not go through current, which would throw for a terminated panel even when its state
    // was kept.
    Hosted& h = panels_[current_];
    if (!h.panel && !h.kept)
        throw std::logic_error("panel " + std::to_string(current_ + 1) + " was terminated without keeping its state");
    const ScreenMetrics& s = module.screen;
    const IniStore& ini = module.ini;
    // The module's part is read now: other panels may have changed it since a teardown.
    std::string out = "{\"panel\":{" + (h.panel ? fieldsJson(h) : h.kept->fields);
    out += "},\"ScreenMetrics\":{";
    out += "\"Resolution\":" + std::to_string(s.Resolution) + ",\"ResolutionText\":" + quote(s.ResolutionText);
    out += ",\"FactorX\":" + number(s.FactorX) + ",\"FactorY\":" + number(s.FactorY);
    out += ",\"TwipsPerPixelX\":" + number(s.TwipsPerPixelX) + ",\"TwipsPerPixelY\":" + number(s.TwipsPerPixelY);
    out += ",\"Arabic\":" + std::string(s.Arabic ? "true" : "false");
    out += "},\"IniStore\":{";
    out += "\"LineCount\":" + std::to_string(ini.LineCount);
    out += ",\"IsOpen\":" + std::string(ini.IsOpen ? "true" : "false");
    out += ",\"IsModified\":" + std::string(ini.IsModified ? "true" : "false");
    out += ",\"FileName\":" + quote(ini.FileName);
    out += "},\"ErrorReporter\":{\"ReportCount\":" + std::to_string(module.reporter.ReportCount);
    out += ",\"Messenger\":" + std::string(module.reporter.Messenger ? "true" : "false");
    out += "},\"elements\":{" + (h.panel ? elementsJson(h) : h.kept->elements);
    return out + "}}";
}

void HeadlessProcess::dump() {
    Effect e{Effect::Kind::Dump};
    e.text = dumpJson();
    log.add(std::move(e));
}

}  // namespace sorvanel
