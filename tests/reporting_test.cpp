// The reporting and silent regimes, and the messenger every report goes to.
#include "fixture.h"

#include "automation/numbers.h"
#include "errors/reporting.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;

namespace {

using Reporter = PanelTest;

Failure divisionByZero() { return failure(err::DivisionByZero, "Sorvanel"); }

// The messenger is created by the first report, not by start-up, so terminating a panel that had
// no failure finds nothing to close.
TEST_F(Reporter, APanelThatNeverFailsCreatesNoMessenger) {
    process.create();
    process.terminate();
    EXPECT_TRUE(process.log.of(Effect::Kind::Create, "ErrorMessenger").empty());
    EXPECT_EQ(process.platform.closeCalls, 0);
}

// The first report creates the messenger and later ones reuse it. Closing drops it and sets the
// count back to zero, so the next report creates a second messenger and is marked as first again.
TEST_F(Reporter, FirstAndLaterReportsGoToOneMessengerUntilItIsClosed) {
    Reporting proc(process.module, "ZeichneLappen");
    proc.statement([] { throw divisionByZero(); });
    proc.statement([] { throw failure(err::Overflow); });
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].number, 11.0);
    EXPECT_EQ(reports()[0].description, "Division by zero");
    EXPECT_EQ(reports()[0].source, "Sorvanel");
    EXPECT_EQ(reports()[0].procedure, "ZeichneLappen");
    EXPECT_TRUE(reports()[0].firstReport);
    EXPECT_FALSE(reports()[1].firstReport);
    EXPECT_EQ(process.module.reporter.ReportCount, 2);
    EXPECT_EQ(process.log.of(Effect::Kind::Create, "ErrorMessenger").size(), 1u);

    proc.statement([] { throw divisionByZero(); });
    CloseErrorMessenger(process.module);
    EXPECT_EQ(process.platform.closeCalls, 1);
    EXPECT_EQ(process.module.reporter.ReportCount, 0);
    EXPECT_FALSE(process.module.reporter.Messenger);

    proc.statement([] { throw divisionByZero(); });
    EXPECT_EQ(process.log.of(Effect::Kind::Create, "ErrorMessenger").size(), 2u);
    EXPECT_TRUE(reports().back().firstReport);
}

// Closing swallows its own failure, since a report about it would need the very messenger being
// closed. Messenger and count are cleared all the same, or later reports would go to a closed one.
TEST_F(Reporter, AFailingCloseIsNotReportedAndStillReleasesTheMessenger) {
    Reporting proc(process.module, "Rahmen");
    proc.statement([] { throw divisionByZero(); });
    fail(Verb::Call, "ErrorMessenger.CloseMe");
    CloseErrorMessenger(process.module);
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_FALSE(process.module.reporter.Messenger);
    EXPECT_EQ(process.module.reporter.ReportCount, 0);
    CloseErrorMessenger(process.module);  // nothing left to close
    // The one entry is the failed attempt; the second close made no call.
    EXPECT_EQ(process.log.of(Effect::Kind::Call, "ErrorMessenger.CloseMe").size(), 1u);
}

TEST_F(Reporter, TwoPanelsShareOneMessengerAndOneCount) {
    process.create();
    process.create();
    process.select(1);
    // Two failures, one for each panel's drawing. The third drawing below finds the fault used up
    // and adds no report.
    fail(Verb::Put, "Lappen.Visible", 2);
    process.callZeichneLappen();
    process.select(2);
    process.callZeichneLappen();
    EXPECT_EQ(process.module.reporter.ReportCount, 2);
    EXPECT_EQ(process.log.of(Effect::Kind::Create, "ErrorMessenger").size(), 1u);
    // Messenger and count belong to the module that both panels share, so the panel that is left
    // starts again at zero.
    process.terminate();  // the second panel closes it for both
    process.select(1);
    process.callZeichneLappen();
    EXPECT_EQ(reports().size(), 2u);
    EXPECT_EQ(process.module.reporter.ReportCount, 0);
}

// After a failure, execution goes on with the next statement. For a condition that is the first
// one inside its block, so it counts as true; a selector yields no value, so no case can match; an
// assignment leaves its target alone.
TEST_F(Reporter, TheResumeRuleForConditionsSelectorsAndAssignments) {
    Reporting proc(process.module, "PosObjekt");
    bool thenBranch = proc.condition([]() -> bool { throw divisionByZero(); });
    EXPECT_TRUE(thenBranch);
    auto selected = proc.selector([]() -> int { throw divisionByZero(); });
    EXPECT_FALSE(selected.has_value());
    std::int16_t target = 7;
    // 32767 + 1 does not fit 16 bits, so add16 throws before the assignment and target keeps its
    // 7.
    bool ran = proc.statement([&] { target = add16(32767, 1); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(target, 7);
    EXPECT_EQ(reports().size(), 3u);
}

// Silent is given no module and so has no messenger to report to. A later statement that succeeds
// does not clear the recorded failure.
TEST_F(Reporter, TheSilentRegimeRecordsWithoutReporting) {
    Silent silent;
    EXPECT_FALSE(silent.failed());
    EXPECT_FALSE(silent.statement([] { throw divisionByZero(); }));
    EXPECT_TRUE(silent.statement([] {}));
    EXPECT_TRUE(silent.failed());  // stays recorded for a later statement to test
    EXPECT_EQ(silent.recorded()->number(), err::DivisionByZero);
    EXPECT_TRUE(reports().empty());
}

// Exceptions that are not a Failure are translated: bad_alloc gets the number for lack of memory,
// and another standard exception becomes an internal error with its what() text as description.
TEST_F(Reporter, AnythingAStatementThrowsBecomesAFailure) {
    Reporting proc(process.module, "OpenIni");
    proc.statement([] { throw std::bad_alloc(); });
    proc.statement([] { throw std::runtime_error("broken"); });
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].number, err::OutOfMemory);
    EXPECT_EQ(reports()[1].number, err::InternalError);
    EXPECT_EQ(reports()[1].description, "broken");
}

TEST_F(Reporter, AReportTheMessengerCannotTakeGoesToTheLastResortAndIsNotCounted) {
    Reporting proc(process.module, "Timer_Timer");
    fail(Verb::Create, "ErrorMessenger");
    proc.statement([] { throw divisionByZero(); });
    // The count goes up only once a messenger has taken the report, so a lost one leaves it at
    // zero.
    EXPECT_EQ(process.module.reporter.ReportCount, 0);
    ASSERT_EQ(process.log.of(Effect::Kind::LastResort).size(), 1u);
    EXPECT_NE(process.log.of(Effect::Kind::LastResort)[0].text.find("Timer_Timer"), std::string::npos);

    // The next report tries again, and is the first one a messenger takes.
    fail(Verb::Call, "ErrorMessenger.ErrMessage");
    proc.statement([] { throw divisionByZero(); });
    EXPECT_EQ(process.module.reporter.ReportCount, 0);
    EXPECT_FALSE(process.module.reporter.Messenger);  // a messenger that took nothing is not kept
    proc.statement([] { throw divisionByZero(); });
    EXPECT_EQ(process.module.reporter.ReportCount, 1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(reports()[0].firstReport);

    // A later report that fails leaves the open messenger and its count as they were.
    fail(Verb::Call, "ErrorMessenger.ErrMessage");
    proc.statement([] { throw divisionByZero(); });
    EXPECT_EQ(process.module.reporter.ReportCount, 1);
    EXPECT_TRUE(process.module.reporter.Messenger);
    // One entry for each of the three lost reports: the failed creation, the failed first delivery
    // and the failed later one.
    EXPECT_EQ(process.log.of(Effect::Kind::LastResort).size(), 3u);
}

TEST_F(Reporter, TheCountStopsAtItsLimitAndEveryReportIsStillDelivered) {
    // The messenger is put in place by hand to go with the preset count; the reports then run as
    // later ones.
    process.module.reporter.Messenger = process.platform.createErrorMessenger();
    // One below the 16-bit maximum: the first report brings the count to 32767, and the other two
    // leave it there instead of overflowing.
    process.module.reporter.ReportCount = 32766;
    Reporting proc(process.module, "ZeichneLappen");
    for (int i = 0; i < 3; ++i) proc.statement([] { throw divisionByZero(); });
    EXPECT_EQ(reports().size(), 3u);
    EXPECT_EQ(process.module.reporter.ReportCount, 32767);
    CloseErrorMessenger(process.module);
    EXPECT_EQ(process.module.reporter.ReportCount, 0);
}

}  // namespace
