#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/conversions.h"
#include "automation/failure.h"
#include "platform/headless/headless.h"

namespace sorvanel::testing {

// One process of a headless host, with the helpers the panel tests share.
class PanelTest : public ::testing::Test {
protected:
    HeadlessProcess process;

    void resolution(Variant v) { process.setup.parameters[param::Resolution] = std::move(v); }
    void parameter(const char* name, Variant v) { process.setup.parameters[name] = std::move(v); }

    ElementModel& element(ElementName name, int index = -1) { return process.container().model({name, index}); }
    SurfaceModel& surface() { return process.container().surfaceModel(); }
    Sorvanel& panel() { return process.panel(); }

    // The values written to a target, in order.
    std::vector<Variant> writes(const std::string& target) const {
        std::vector<Variant> out;
        for (const Effect& e : process.log.effects())
            if (e.kind == Effect::Kind::Put && e.target == target && !e.failed) out.push_back(e.value);
        return out;
    }

    // The procedures of the reports so far, in order.
    std::vector<std::string> reported() const {
        std::vector<std::string> out;
        for (const Report& r : process.platform.reports) out.push_back(r.procedure);
        return out;
    }

    const std::vector<Report>& reports() const { return process.platform.reports; }

    void fail(Verb verb, std::string target, int count = 1, std::optional<std::int32_t> number = std::nullopt) {
        process.faults.add({verb, std::move(target), 0, count, number});
    }
};

}  // namespace sorvanel::testing
