/*
 * Lets the panels on one host share one module: a map of weak pointers finds it by its host, and
 * the shared pointers handed out keep it alive. What the platform and the items' own services say
 * goes to the item in running_ at that moment, and with none there to the host or the log. Ask
 * find before make, because make replaces the host's entry.
 */
#include "quick/shared_module.h"

#include <map>
#include <utility>
#include <vector>

namespace sorvanel::quick {
namespace {

// The living modules by their host, the items' own services under null. The panels hold them;
// all of them live on the GUI thread.
std::map<const qt::PanelServices*, std::weak_ptr<SharedModule>>& modules() {
    static std::map<const qt::PanelServices*, std::weak_ptr<SharedModule>> all;
    return all;
}

}  // namespace

std::optional<std::uint32_t> HostSettings::seedValue() const {
    if (!seed.isValid() || seed.isNull()) return std::nullopt;
    // Only the low 32 bits are kept, so -1 becomes 4294967295; a value that does not convert gives
    // 0.
    return static_cast<std::uint32_t>(seed.toLongLong());
}

std::string HostSettings::differing(const HostSettings& o) const {
    std::vector<std::string> names;
    const auto check = [&](bool same, const char* name) {
        if (!same) names.emplace_back(name);
    };
    check(resolution == o.resolution, "resolution");
    check(machine == o.machine, "machine");
    check(arabic == o.arabic, "arabic");
    check(pictureBackground == o.pictureBackground, "pictureBackground");
    check(language == o.language, "language");
    check(tree == o.tree, "tree");
    check(parameters == o.parameters, "parameters");
    // Compared as converted, so the number 7 and the text "7" do not differ.
    check(seedValue() == o.seedValue(), "seed");
    std::string list;
    // Three names join as "a, b and c"; testing i == 0 first keeps a single name bare.
    for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return list;
}

SharedModule::SharedModule(std::unique_ptr<ItemServices> own, qt::PanelServices& host, HostSettings settings)
    : own_(std::move(own)), host_(&host), platform_(host, "Sorvanel", settings.seedValue()), module_(platform_),
      settings_(std::move(settings)) {
    platform_.showMessage = [this](const std::string& text) {
        if (running_) running_->showMessage(text);
        else host_->unattendedMessage(text);
    };
    if (!own_) return;
    own_->execute = [this](std::int32_t function) {
        if (running_) running_->executed(function);
    };
    own_->report = [this](const Report& r) {
        if (running_) running_->reported(r);
        else qCWarning(panelLog, "%s", reportLine(r).c_str());
    };
    // QML lets go of a panel's handlers before its teardown closes the messenger: no signal
    // could tell, so a line does where the host asks for it.
    own_->closed = [](std::uint64_t reports) {
        qCDebug(panelLog, "the error messenger closed after %llu %s", static_cast<unsigned long long>(reports),
                reports == 1 ? "report" : "reports");
    };
}

std::shared_ptr<SharedModule> SharedModule::find(const qt::PanelServices* host) {
    const auto it = modules().find(host);
    // An expired entry gives null too, just like a host without one.
    return it == modules().end() ? nullptr : it->second.lock();
}

std::shared_ptr<SharedModule> SharedModule::made(const qt::PanelServices* key, std::shared_ptr<SharedModule> shared) {
    // A module's end leaves its entry behind; it is cleared here, when the next one is made.
    std::erase_if(modules(), [](const auto& entry) { return entry.second.expired(); });
    modules()[key] = shared;
    return shared;
}

std::shared_ptr<SharedModule> SharedModule::make(std::unique_ptr<ItemServices> own, const HostSettings& settings) {
    // Taken before the call, as own may already be moved from when the other arguments are
    // evaluated.
    ItemServices& host = *own;
    return made(nullptr, std::shared_ptr<SharedModule>(new SharedModule(std::move(own), host, settings)));
}

std::shared_ptr<SharedModule> SharedModule::make(qt::PanelServices& host, const HostSettings& settings) {
    return made(&host, std::shared_ptr<SharedModule>(new SharedModule(nullptr, host, settings)));
}

}  // namespace sorvanel::quick
