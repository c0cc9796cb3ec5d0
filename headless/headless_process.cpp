#include <stdexcept>

#include "automation/failure.h"
#include "headless/headless.h"
#include "headless/json.h"

namespace sorvanel {

HeadlessProcess::HeadlessProcess(HostSetup s)
    : setup(std::move(s)), platform(setup, log, faults), module(platform) {}

void HeadlessProcess::configure(ElementId id, std::string member, Variant value) {
    settings_.push_back({id, std::move(member), std::move(value)});
}

Sorvanel& HeadlessProcess::create() {
    Hosted hosted;
    hosted.container = std::make_unique<HeadlessContainer>(log, faults, clock_);
    for (const Setting& s : settings_) hosted.container->model(s.id).configure(s.member, s.value);
    hosted.panel = std::make_unique<Sorvanel>(module, hosted.container->elements());
    panels_.push_back(std::move(hosted));
    current_ = panels_.size() - 1;
    event("create");
    panels_.back().panel->UserControl_Initialize();
    return *panels_.back().panel;
}

void HeadlessProcess::select(int n) {
    if (n < 1 || static_cast<std::size_t>(n) > panels_.size())
        throw std::out_of_range("no panel " + std::to_string(n));
    current_ = static_cast<std::size_t>(n - 1);
}

HeadlessProcess::Hosted& HeadlessProcess::current() {
    if (panels_.empty()) throw std::logic_error("no panel has been created");
    return panels_[current_];
}

Sorvanel& HeadlessProcess::panel() { return *current().panel; }
HeadlessContainer& HeadlessProcess::container() { return *current().container; }

void HeadlessProcess::event(const char* name, std::optional<int> index) {
    Effect e{Effect::Kind::Event, name};
    e.index = index;
    log.add(std::move(e));
}

void HeadlessProcess::resize(float width, float height) {
    Hosted& h = current();
    event("resize");
    h.container->surfaceModel().resizeTo(width, height);
    h.panel->UserControl_Resize();
}

void HeadlessProcess::show() {
    event("show");
    current().panel->UserControl_Show();
}

void HeadlessProcess::terminate() {
    Hosted& h = current();
    event("terminate");
    h.panel->UserControl_Terminate();
    h.terminated = true;
}

void HeadlessProcess::press(std::int16_t key) {
    event("press", key);
    current().panel->Fußzeile_TasteMouseDown(key);
}

void HeadlessProcess::release(std::int16_t key) {
    event("release", key);
    current().panel->Fußzeile_TasteMouseUP(key);
}

void HeadlessProcess::wait(std::int64_t ms) {
    const std::int64_t until = clock_ + ms;
    constexpr ElementName Timers[] = {ElementName::TimerLappen, ElementName::Timer};
    for (;;) {
        // The earliest tick that is due by then; panels in creation order, timers in stored order.
        Hosted* next = nullptr;
        ElementName which{};
        std::int64_t at = until + 1;
        for (Hosted& h : panels_) {
            if (h.terminated) continue;
            for (ElementName t : Timers)
                if (auto due = h.container->due(t); due && *due < at) {
                    at = *due;
                    next = &h;
                    which = t;
                }
        }
        if (!next) break;
        clock_ = at;
        Effect e{Effect::Kind::Tick, std::string(nameOf(which))};
        e.time = at;
        log.add(std::move(e));
        if (which == ElementName::TimerLappen) next->panel->TimerLappen_Timer();
        else next->panel->Timer_Timer();
        next->container->rescheduleAfterTick(which, at);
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

std::string HeadlessProcess::dumpJson() {
    using json::number;
    using json::quote;
    Hosted& h = current();
    const Sorvanel& p = *h.panel;
    const ScreenMetrics& s = module.screen;
    const IniStore& ini = module.ini;
    std::string out = "{\"panel\":{";
    out += "\"CountdownValue\":" + std::to_string(p.CountdownValue);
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
    out += "},\"elements\":{";
    bool first = true;
    for (auto& e : h.container->elements()) {
        if (!first) out += ",";
        first = false;
        out += quote(displayName(e->id())) + ":{";
        bool firstMember = true;
        for (int m = 0; m <= static_cast<int>(Member::TastePicture); ++m) {
            auto member = static_cast<Member>(m);
            if (!e->has(member)) continue;
            auto emit = [&](const std::string& key, const Variant& v) {
                if (!firstMember) out += ",";
                firstMember = false;
                out += quote(key) + ":" + json::value(v);
            };
            if (member == Member::TasteVisible || member == Member::TasteCode || member == Member::TastePicture) {
                for (int k = 1; k <= ElementModel::KeyCount; ++k)
                    emit(std::string(memberPath(member)) + "(" + std::to_string(k) + ")", e->value(member, k));
            } else {
                emit(std::string(memberPath(member)), e->value(member));
            }
        }
        out += "}";
    }
    return out + "}}";
}

void HeadlessProcess::dump() {
    Effect e{Effect::Kind::Dump};
    e.text = dumpJson();
    log.add(std::move(e));
}

}  // namespace sorvanel
