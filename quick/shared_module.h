#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "module.h"
#include "quick/item_services.h"

namespace sorvanel::quick {

// The item's properties that make host services and the platform over them.
struct HostSettings {
    int resolution = 0;               // none: the largest panel the screen holds
    std::optional<int> machine;       // none: the parameters', else 3
    bool arabic = false;
    bool pictureBackground = false;
    QString language, tree;
    QVariantMap parameters;
    QVariant seed;

    std::optional<std::uint32_t> seedValue() const;
    // What of them a panel on a program's host reads: its seed.
    HostSettings seedOnly() const { return {.seed = seed}; }
    // The properties in which the two differ, in the order above ("resolution and seed"), or
    // empty text.
    std::string differing(const HostSettings& other) const;
};

// What the module's services say to a panel: it goes to the item whose procedure runs.
class ModuleItem {
public:
    virtual void executed(std::int32_t function) = 0;
    virtual void reported(const Report& report) = 0;
    virtual void showMessage(const std::string& text) = 0;

protected:
    ~ModuleItem() = default;
};

// What every CleaningPanel of the process on one host shares, as the panels of every other
// host do: the host's services, the platform over them and the Module. The first panel on a
// host makes it and the last one to go takes it with it. The items' own services, which the
// first item of a QML host makes from its properties, are one host; a program's host given
// with setHost is another.
class SharedModule {
public:
    // The module of the items' own services (host null) or of a program's host, where a panel
    // on it lives.
    static std::shared_ptr<SharedModule> find(const qt::PanelServices* host);
    // The module of the items' own services, made from settings.
    static std::shared_ptr<SharedModule> make(std::unique_ptr<ItemServices> own, const HostSettings& settings);
    // The module of a program's host.
    static std::shared_ptr<SharedModule> make(qt::PanelServices& host, const HostSettings& settings);

    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    qt::PanelServices& host() { return *host_; }
    Module& module() { return module_; }
    // What the module was made from.
    const HostSettings& settings() const { return settings_; }

    // While one lives, what the module's services say goes to item (null: to no item).
    class Running {
    public:
        Running(SharedModule& shared, ModuleItem* item) : shared_(shared), previous_(shared.running_) {
            shared.running_ = item;
        }
        ~Running() { shared_.running_ = previous_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        SharedModule& shared_;
        ModuleItem* previous_;
    };

private:
    SharedModule(std::unique_ptr<ItemServices> own, qt::PanelServices& host, HostSettings settings);
    static std::shared_ptr<SharedModule> made(const qt::PanelServices* key, std::shared_ptr<SharedModule> shared);

    std::unique_ptr<ItemServices> own_;
    qt::PanelServices* host_;
    QuickPlatform platform_;
    Module module_;
    HostSettings settings_;
    ModuleItem* running_ = nullptr;
};

}  // namespace sorvanel::quick
