// The error messenger: how it reads ErrMessage's arguments, its line, and its members.
#include <gtest/gtest.h>

#include <vector>

#include "automation/failure.h"
#include "hosts/error_messenger.h"

using namespace sorvanel;

// The rule behind the cases: reading a report never fails. An argument that is not there reads as
// "?", while Null and Object, which are there, read as their names. A number that cannot be read
// becomes 0, with its text kept beside it.
TEST(ErrorMessenger, ReadsEveryReportWhateverItsArguments) {
    struct Case {
        const char* what;
        std::vector<Variant> args;
        Report expected;
    } cases[] = {
        {"as the panel writes it",
         {13.0, "Type mismatch", "Sorvanel", "UserControl_Initialize", Boolean{true}},
         {13, "13", "Type mismatch", "Sorvanel", "UserControl_Initialize", true}},
        {"numbers and truth of other kinds",
         {std::int32_t{75}, "Path/File access error", "HostService", "OpenIni", std::int16_t{0}},
         {75, "75", "Path/File access error", "HostService", "OpenIni", false}},
        {"a number as text", {"52", "d", "s", "p", std::int16_t{-1}}, {52, "52", "d", "s", "p", true}},
        {"values that are no text",
         {Null{}, Object{}, Null{}, 2.5, Null{}},
         {0, "Null", "Object", "Null", "2.5", false}},
        {"a number that is none", {"abc", "", "", "", "maybe"}, {0, "abc", "", "", "", false}},
        {"arguments missing", {Null{}, Object{}}, {0, "Null", "Object", "?", "?", false}},
        {"no arguments", {}, {0, "?", "?", "?", "?", false}},
    };
    // The fields are compared one by one, so a failure names the field, and the trace names the
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Report r = readReport(c.args);
        EXPECT_EQ(r.number, c.expected.number);
        EXPECT_EQ(r.numberAsWritten, c.expected.numberAsWritten);
        EXPECT_EQ(r.description, c.expected.description);
        EXPECT_EQ(r.source, c.expected.source);
        EXPECT_EQ(r.procedure, c.expected.procedure);
        EXPECT_EQ(r.firstReport, c.expected.firstReport);
    }
}

// The line shows numberAsWritten, not number: below, number stays 13 while the text becomes
// "Null", and the line says "error Null". The closing words depend on firstReport alone.
TEST(ErrorMessenger, WritesAReportAsOneLine) {
    Report r{13, "13", "Type mismatch", "Sorvanel", "UserControl_Initialize", true};
    EXPECT_EQ(reportLine(r), "error 13 \"Type mismatch\" from Sorvanel in UserControl_Initialize (first report)");
    r.firstReport = false;
    r.numberAsWritten = "Null";
    EXPECT_EQ(reportLine(r), "error Null \"Type mismatch\" from Sorvanel in UserControl_Initialize (later report)");
}

TEST(ErrorMessenger, HandsReportsAndItsCloseToTheHost) {
    std::vector<std::string> seen;
    // Both callbacks write into seen, so its order is the order in which the host heard them.
    ErrorMessenger messenger([&](const Report& r) { seen.push_back(r.procedure + ": " + r.numberAsWritten); },
                             [&] { seen.push_back("closed"); });
    Variant args[] = {11.0, "Division by zero", "Sorvanel", "ZeichneLappen", Boolean{true}};
    // Both members answer with an Empty value; what they do shows only in the callbacks.
    EXPECT_EQ(messenger.call("ErrMessage", args), Variant());
    EXPECT_EQ(messenger.call("CloseMe", {}), Variant());
    EXPECT_EQ(seen, (std::vector<std::string>{"ZeichneLappen: 11", "closed"}));
    EXPECT_EQ(messenger.className(), "ErrorMessenger");

    // The close callback may be left out, and CloseMe then does nothing.
    ErrorMessenger withoutClose([](const Report&) {});
    EXPECT_NO_THROW(withoutClose.call("CloseMe", {}));
}

TEST(ErrorMessenger, HasNoOtherMembers) {
    // No access below may reach the report callback, so a call of it fails the test.
    ErrorMessenger messenger([](const Report&) { ADD_FAILURE() << "a report"; });
    Dispatch& object = messenger;
    // Each access must end in a Failure that carries the messenger's class name as its source;
    // returning normally counts as an error.
    auto expectNotSupported = [](auto&& access) {
        try {
            access();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), err::MemberNotSupported);
            EXPECT_EQ(f.source(), "ErrorMessenger");
        }
    };
    // Differs from ErrMessage in case alone: member names are matched exactly.
    expectNotSupported([&] { object.call("errmessage", {}); });
    expectNotSupported([&] { object.call("Show", {}); });
    expectNotSupported([&] { object.get("Visible"); });
    expectNotSupported([&] { object.put("Visible", Variant(true)); });
}
