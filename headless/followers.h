#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sorvanel {

// Who is told when one of the headless platform's switches changes (recording on the
// effect log, a fault armed on the fault plan): its containers, which take the quiet
// path while nothing records and nothing can fail.
class Followers {
public:
    Followers() = default;
    Followers(const Followers&) = delete;
    Followers& operator=(const Followers&) = delete;

    void add(const void* follower, std::function<void()> changed) {
        followers_.push_back({follower, std::move(changed)});
    }
    void remove(const void* follower) {
        std::erase_if(followers_, [&](const Follower& f) { return f.follower == follower; });
    }
    void tell() const {
        for (const Follower& f : followers_) f.changed();
    }

private:
    struct Follower {
        const void* follower;
        std::function<void()> changed;
    };
    std::vector<Follower> followers_;
};

}  // namespace sorvanel
