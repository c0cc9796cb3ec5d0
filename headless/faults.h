#pragma once

#include <cstddef>
#include <cstdint>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headless/followers.h"

namespace sorvanel {

enum class Verb { Put, Get, Call, Create, Reach };

// Makes chosen operations of the headless platform fail.
struct FaultRule {
    Verb verb;
    std::string target;         // "Lappen.Left", "HostService.ExecuteFunction", "SauberBlasen(4)"
    int skip = 0;               // matching operations that still succeed first
    int count = 1;              // how many fail after those; negative: every one
    std::optional<std::int32_t> number;  // the platform's own number for that fault when not given
};

class FaultPlan {
public:
    void add(FaultRule rule) {
        rules_.push_back(std::move(rule));
        followers.tell();
    }
    // The n-th fallible operation from now on (1 for the next) fails, whatever it is.
    void failOperation(std::size_t n) {
        failAt_ = operations_ + n;
        followers.tell();
    }
    // Takes back the rules and the failure point; the check callback stays.
    void clear() {
        rules_.clear();
        failAt_ = 0;
        followers.tell();
    }

    // Sees each fallible operation as it passes, before it can fail: a sweep learns
    // from it which operation its n-th one is.
    void setOnCheck(std::function<void(Verb, std::string_view)> onCheck) {
        onCheck_ = std::move(onCheck);
        followers.tell();
    }

    // Whether anything can fail or looks: a rule, a failure point or the check callback.
    // While nothing is armed, an operation passes without being counted.
    bool armed() const { return !rules_.empty() || failAt_ != 0 || onCheck_; }
    // Told whenever what arms the plan changes.
    Followers followers;

    // Every fallible operation passes here; throws the failure a rule asks for.
    void check(Verb verb, std::string_view target);
    // The same, with the target named only when a rule could match it.
    template <std::invocable MakeTarget> void check(Verb verb, MakeTarget&& makeTarget) {
        if (armed()) check(verb, std::string_view(makeTarget()));
    }

    // How many fallible operations have passed while the plan was armed.
    std::size_t operations() const { return operations_; }

    // The failure number the platform raises for a fault of that kind.
    static std::int32_t defaultNumber(Verb verb, std::string_view target);

private:
    std::function<void(Verb, std::string_view)> onCheck_;
    std::vector<FaultRule> rules_;
    std::size_t operations_ = 0;
    std::size_t failAt_ = 0;
};

// Whether the headless platform ever checks an operation of that verb on that
// target, so that a rule for it can fire at all.
bool isFaultTarget(Verb verb, std::string_view target);

// "put", "get", "call", "create", "reach"
std::optional<Verb> verbNamed(std::string_view name);
std::string_view verbName(Verb verb);

}  // namespace sorvanel
