// A million animation ticks with random presses, releases and shows. Every tick the
// panel must be where its cycle allows, the exit function must fire exactly for the
// holds that last three seconds, and the memory in use must not grow.
//   sorvanel-soak [ticks] [seed]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "cycle_rules.h"

using namespace sorvanel;

namespace {

constexpr std::int16_t ExitKey = 11;
constexpr int Machine = 3;

struct Soak {
    long ticks = 0, resets = 0, shows = 0, holds = 0, otherKeys = 0;
    long expectedFires = 0, fires = 0;
    std::vector<std::string> wrong;

    void fail(long tick, const std::string& what) {
        if (wrong.size() < 10) wrong.push_back("tick " + std::to_string(tick) + ": " + what);
    }
};

// The exit function fires three seconds into a hold and every 100 seconds after that.
long firesFor(std::int64_t heldMs) { return heldMs < 3000 ? 0 : 1 + (heldMs - 3000) / 100000; }

constexpr long Sample = 50000;

// Runs one process; memory gets the bytes in use every Sample ticks.
void run(Soak& soak, int resolution, long ticks, std::mt19937& random, std::vector<std::size_t>& memory) {
    HostSetup setup;
    setup.tree.emplace(SORVANEL_SAMPLE_TREE);
    setup.parameters[param::CurrentMachine] = std::int32_t{Machine};
    setup.parameters[param::Resolution] = std::int32_t{resolution};
    HeadlessProcess p(std::move(setup));
    p.log.setRecording(false);  // a million ticks of effects would be the growth this looks for
    Sorvanel& panel = p.create();
    p.show();
    const bench::CycleRules rules(p.module.screen.FactorX, p.module.screen.FactorY);
    memory.reserve(static_cast<std::size_t>(ticks / Sample) + 1);  // its own growth is not the control's

    bool held = false, started = false;
    std::int64_t heldSince = 0;
    std::uniform_int_distribution<int> dice(0, 999), key(1, 10);
    for (long tick = 1; tick <= ticks; ++tick) {
        const int roll = dice(random);
        if (roll < 3) {
            if (held) {
                p.release(ExitKey);
                soak.expectedFires += firesFor(p.now() - heldSince);
            } else {
                p.press(ExitKey);
                heldSince = p.now();
                ++soak.holds;
            }
            held = !held;
        } else if (roll < 6) {
            // Every other key does nothing, held or not.
            const auto k = static_cast<std::int16_t>(key(random));
            p.press(k);
            p.release(k);
            ++soak.otherKeys;
        } else if (roll < 7) {
            p.show();
            ++soak.shows;
        }

        const std::int16_t angle = panel.WipeAngle;
        p.wait(100);
        ++soak.ticks;
        if (held) {
            if (panel.WipeAngle != angle) soak.fail(tick, "the cloth moved while the exit key was held");
        } else if (started && panel.WipeAngle != angle + 10 && !(angle == 550 && panel.WipeAngle == 180)) {
            soak.fail(tick, "angle " + std::to_string(angle) + " was followed by " + std::to_string(panel.WipeAngle));
        }
        started = started || panel.WipeAngle != 1000;
        // The host's own list of the functions it executed is no memory of the control's.
        for (std::int32_t f : p.platform.executed)
            if (f != Machine * 100 + 1011) soak.fail(tick, "the host was asked to execute " + std::to_string(f));
        soak.fires += static_cast<long>(p.platform.executed.size());
        p.platform.executed.clear();
        if (tick % Sample == 0) memory.push_back(test::bytesInUse());
        if (!started) continue;
        soak.resets += !held && panel.WipeAngle == bench::CycleRules::FirstAngle;
        if (std::string w = rules.check(panel, p.container(), !held); !w.empty()) soak.fail(tick, w);
    }
    if (held) soak.expectedFires += firesFor(p.now() - heldSince);
    if (!p.platform.reports.empty())
        soak.fail(ticks, std::to_string(p.platform.reports.size()) + " failures were reported, the first in " +
                             p.platform.reports[0].procedure);
    p.terminate();

    // The first sample comes after shows, cycles and countdowns: later ones must not exceed it.
    for (std::size_t i = 1; i < memory.size(); ++i)
        if (memory[i] > memory[0])
            soak.fail(ticks, "at " + std::to_string(resolution) + " the memory in use grew from " +
                                 std::to_string(memory[0]) + " to " + std::to_string(memory[i]) + " bytes");
}

}  // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::atol(argv[1]) : 1000000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20261222u;
    std::mt19937 random(seed);
    Soak soak;
    std::vector<std::vector<std::size_t>> memory;
    // A third of the ticks at each resolution, each with its own rounding of the radius.
    for (int resolution : {800, 1024, 1280})
        run(soak, resolution, ticks / 3 + (resolution == 800 ? ticks % 3 : 0), random, memory.emplace_back());
    if (soak.fires != soak.expectedFires)
        soak.fail(soak.ticks, "the exit function fired " + std::to_string(soak.fires) + " times, the holds ask for " +
                                  std::to_string(soak.expectedFires));

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("ticks %ld, resets %ld, shows %ld, exit-key holds %ld, other keys %ld\n", soak.ticks, soak.resets,
                soak.shows, soak.holds, soak.otherKeys);
    std::printf("exit function fired %ld times\n", soak.fires);
    std::printf("bytes in use every %ld ticks, per resolution:", Sample);
    for (const auto& m : memory) {
        std::printf(" |");
        for (std::size_t b : m) std::printf(" %zu", b);
    }
    std::printf("\npeak resident memory %ld kB\n", usage.ru_maxrss);
    for (const std::string& w : soak.wrong) std::printf("WRONG %s\n", w.c_str());
    return soak.wrong.empty() ? 0 : 1;
}
