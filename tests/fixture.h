#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "automation/conversions.h"
#include "automation/failure.h"
#include "headless/headless.h"

namespace sorvanel::testing {

// A folder of its own for one test, removed when the test ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& kind)
        : path(std::filesystem::temp_directory_path() /
               ("sorvanel-" + kind + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes a file below the folder, making its folders; returns its full name.
    std::string write(const std::filesystem::path& name, const std::string& bytes) const {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << bytes;
        return (path / name).string();
    }
    std::string read(const std::filesystem::path& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    const std::filesystem::path path;
};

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
