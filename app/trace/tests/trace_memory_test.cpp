// The runner's memory while it runs long waits and many panels, counted exactly from
// operator new: what it has printed it must not keep, and a terminated panel is freed.
#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

#include "runner.h"
#include "tests/robustness/counting_allocator.h"

namespace {

// Takes the trace and keeps none of it, counting the ticks it was given.
class TickCounter : public std::streambuf {
public:
    std::size_t ticks = 0;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // The runner writes each line's text in one piece.
        if (std::string_view(s, static_cast<std::size_t>(n)).starts_with("{\"tick\":")) ++ticks;
        return n;
    }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

std::string times(int n, const std::string& lines) {
    std::string out;
    for (int i = 0; i < n; ++i) out += lines;
    return out;
}

struct Case {
    const char* name;
    std::string scenario;
    std::size_t ticks;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each its own test, so that the long ones run side by side.
class TraceMemory : public ::testing::TestWithParam<Case> {};

TEST_P(TraceMemory, StaysWithinAFewMegabytes) {
    const Case& c = GetParam();
    const sorvanel::trace::Scenario parsed = sorvanel::trace::parseScenario(c.scenario, ".");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].message;
    TickCounter sink;
    std::ostream out(&sink);
    const std::size_t before = sorvanel::test::bytesInUse();
    sorvanel::test::resetPeak();
    sorvanel::trace::runScenario(parsed.directives, out);
    const std::size_t peakBytes = sorvanel::test::peakBytesInUse();
    EXPECT_EQ(sink.ticks, c.ticks);
    // Far below what each of them held while printed effects, reports or terminated panels were kept.
    EXPECT_LT(peakBytes - before, std::size_t{4} << 20);
    std::printf("at most %zu bytes more than before the run\n", peakBytes - before);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TraceMemory,
    ::testing::Values(Case{"AnimationFor100000s", "create\nwait 100000000\n", 1000000},
                      Case{"EveryTicksFailureReportedFor10000s", "create\nfail put Lappen.Left always\nwait 10000000\n",
                           100000},
                      // The countdown ticks every second and fires every 100 s.
                      Case{"Key11HeldFor100000s",
                           "param Ch-1.intern<.aktuelle_maschine> = 3\ncreate\npress 11\nwait 100000000\n", 100000},
                      Case{"Panels20000TerminatedThenOneAnimates",
                           times(20000, "create\nterminate\n") + "create\nwait 1000\n", 10}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
