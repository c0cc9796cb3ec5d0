/*
 * Keeps one headless panel and sets its wipe angle ahead of a step, so that each call runs the
 * kind of step being measured.
 */
#include "steps.h"

namespace sorvanel::bench {

HostSetup host(std::optional<FileTree> tree, int machine) {
    HostSetup setup;
    setup.parameters[param::CurrentMachine] = std::int32_t{machine};
    setup.parameters[param::Resolution] = std::int32_t{1024};
    setup.parameters[param::BackgroundPicture] = false;
    setup.tree = std::move(tree);
    return setup;
}

namespace {

Sorvanel& createQuiet(HeadlessProcess& process) {
    // Must precede create(), so that start-up is not recorded either.
    process.log.setRecording(false);
    return process.create();
}

}  // namespace

Steps::Steps() : process_(host(std::nullopt, 3)), panel_(createQuiet(process_)) { panel_.ZeichneLappen(); }

void Steps::keepPlain() {
    // Checked before the step, not after: 549 stays, 550 goes back to 180.
    if (panel_.WipeAngle >= 550) {
        panel_.WipeAngle = 180;
        panel_.WipeRadius = 4000;
    }
}

void Steps::plain() {
    keepPlain();
    panel_.ZeichneLappen();
}

void Steps::reset() {
    // Forces the angle keepPlain() avoids, whichever step ran before.
    panel_.WipeAngle = 550;
    panel_.ZeichneLappen();
}

void Steps::tick() {
    keepPlain();
    panel_.TimerLappen_Timer();
}

}  // namespace sorvanel::bench
