// The program's readers of its input, and the host it plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/sorvanel/command_line.h"
#include "app/sorvanel/program_services.h"
#include "app/sorvanel/json_parameters.h"
#include "automation/failure.h"

using namespace sorvanel;
using namespace sorvanel::app;

TEST(Parameters, EachJsonValueBecomesTheMatchingVariant) {
    // The raw string passes the backslashes on untouched, so it is the JSON parser that decodes
    // the escapes, not the C++ compiler.
    const auto p = parseParameters(R"( {
        "long": 3, "negative": -1, "big": 3000000000, "fraction": 2.5, "exponent": 1e3,
        "text": "a \"b\" \\ \u00fcber \ud83d\ude00", "yes": true, "no": false, "nothing": null, "": ""
    } )");
    EXPECT_EQ(p.at("long"), Variant(std::int32_t{3}));
    EXPECT_EQ(p.at("negative"), Variant(std::int32_t{-1}));
    // 3000000000 is above the largest 32-bit integer, 2147483647, so it becomes a floating-point
    // value instead of overflowing.
    EXPECT_EQ(p.at("big"), Variant(3000000000.0));
    EXPECT_EQ(p.at("fraction"), Variant(2.5));
    // An exponent makes the number floating-point even where its value is whole.
    EXPECT_EQ(p.at("exponent"), Variant(1000.0));
    EXPECT_EQ(p.at("text"), Variant("a \"b\" \\ \xC3\xBC" "ber \xF0\x9F\x98\x80"));
    EXPECT_EQ(p.at("yes"), Variant(Boolean{true}));
    EXPECT_EQ(p.at("no"), Variant(Boolean{false}));
    // A null is kept as a value of its own, so the name counts as given.
    EXPECT_EQ(p.at("nothing"), Variant(Null{}));
    EXPECT_EQ(p.at(""), Variant(""));
    EXPECT_TRUE(parseParameters("{}").empty());
}

TEST(Parameters, MalformedFilesAreRefusedWithLineAndColumn) {
    // Lines and columns count from 1, and columns count characters, not bytes: the second ü name
    // is reported at column 10, where bytes would give 11. The position is where reading stopped
    // making sense. In 01 the zero is a complete number, so the stray 1 at column 8 is reported; a
    // lone surrogate is reported just after its escape, at column 14; an unterminated text at the
    // end of the input.
    struct Case {
        const char* json;
        int line, column;
        const char* says;
    } cases[] = {
        {"", 1, 1, "one JSON object"},
        {"[1]", 1, 1, "one JSON object"},
        {"{\n  \"a\": [1]\n}", 2, 8, "a number, a text, true, false or null"},
        {"{\n  \"a\": 1,\n}", 3, 1, "parameter name"},
        {"{\"a\" 1}", 1, 6, "':'"},
        {"{\"a\": 1 \"b\": 2}", 1, 9, "',' or '}'"},
        {"{\"a\": tru}", 1, 7, "expected a value"},
        {"{\"a\": 01}", 1, 8, "',' or '}'"},
        {"{\"a\": 1.}", 1, 9, "digit after the decimal point"},
        {"{\"a\": \"x}", 1, 10, "unterminated"},
        {"{\"a\": \"\\q\"}", 1, 8, "unknown escape"},
        {"{\"a\": \"\\ud800\"}", 1, 14, "surrogate"},
        {"{\"\xC3\xBC\": 1, \"\xC3\xBC\": 2}", 1, 10, "given twice"},
        {"{} x", 1, 4, "after the object"},
        {"{\"a\": 1e999}", 1, 7, "out of range"},
        {"\xEF\xBB\xBF{\"a\" 1}", 1, 6, "':'"},  // columns count from after a byte order mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            parseParameters(c.json);
            // Reached only if the parser took the malformed text. An exception of another type is
            // not caught here and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const ParametersError& e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.column, c.column);
            // Only a telling part of the message is compared, so its wording can change around
            // that part.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(Parameters, AFileThatCannotBeReadSaysSo) {
    try {
        readParametersFile("/no/such/parameters.json");
        ADD_FAILURE();
    } catch (const ParametersError& e) {
        EXPECT_EQ(e.line, 0);
        EXPECT_STREQ(e.what(), "does not exist");
    }
    // A directory exists but holds no parameters, and must be refused with the same exception
    // type.
    EXPECT_THROW(readParametersFile("/"), ParametersError);
}

TEST(Parameters, AFileIsReadWhenItHoldsAtMostOneMebibyte) {
    // The object takes 8 bytes, so the padding brings the text to exactly MaxParametersFileSize.
    // Trailing spaces are valid JSON, which leaves the size as the only possible reason for a
    // refusal.
    const std::string padded = "{\"a\": 1}" + std::string(MaxParametersFileSize - 8, ' ');
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"byte order mark", "\xEF\xBB\xBF{\"a\": 1}\n", true},
        {"exactly the limit", padded, true},
        {"one byte over", padded + " ", false},
    };
    // The process id keeps test runs going on at the same time from overwriting each other's file.
    const auto file = std::filesystem::temp_directory_path() / ("sorvanel-params-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // it is read back. Binary mode keeps the byte count exact.
        std::ofstream(file, std::ios::binary) << c.text;
        try {
            EXPECT_EQ(readParametersFile(file.string()).at("a"), Variant(std::int32_t{1}));
            // Together with the check in the handler this catches both mistakes: a file read that
            // should be refused, and one refused that should be read.
            EXPECT_TRUE(c.accepted);
        } catch (const ParametersError& e) {
            EXPECT_FALSE(c.accepted) << e.what();
            EXPECT_STREQ(e.what(), "is larger than 1 MiB (1048576 bytes), the most a parameters file may hold");
        }
    }
    std::filesystem::remove(file);
}

TEST(CommandLineTest, FlagsAPersonWouldUse) {
    // Values are given both as the next argument and after an equals sign, to show that the two
    // forms mix freely.
    const CommandLine c = parseCommandLine({"--resolution", "800", "--machine=12", "--arabic", "--picture-background",
                                            "--tree", "t", "--params=p.json", "--seconds", "1.5", "--offscreen",
                                            "--fullscreen", "--screenshot", "s.png", "--frames", "f", "--seed", "7",
                                            "--language", "de", "--verbose"});
    EXPECT_EQ(c.resolution, 800);
    EXPECT_EQ(c.machine, 12);
    EXPECT_TRUE(c.arabic && c.pictureBackground && c.offscreen && c.fullscreen && c.verbose);
    EXPECT_EQ(c.tree, "t");
    EXPECT_EQ(c.params, "p.json");
    EXPECT_EQ(c.seconds, 1.5);
    EXPECT_EQ(c.screenshot, "s.png");
    EXPECT_EQ(c.frames, "f");
    EXPECT_EQ(c.seed, 7u);
    EXPECT_EQ(c.language, "de");
    // The limit itself is still accepted, and the picture's extension is matched without regard to
    // case.
    const CommandLine limits = parseCommandLine({"--seconds", "86400", "--screenshot", "S.JPEG"});
    EXPECT_EQ(limits.seconds, MaxSeconds);
    EXPECT_EQ(pictureFormat(*limits.screenshot), "JPEG");
    // Flags that were not given stay empty instead of taking a default, which lets hostParameters
    // tell them from values that were.
    const CommandLine none = parseCommandLine({});
    EXPECT_FALSE(none.resolution || none.machine || none.tree || none.seconds || none.arabic || none.fullscreen ||
                 none.verbose);
}

TEST(CommandLineTest, WhatItDoesNotDoIsRefused) {
    // The cases cover unknown names, values out of range or of the wrong kind, missing values and
    // values where none is taken. 86400.001 lies just over the limit, and "png" is a bare name
    // with no extension.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"extra"}, "unknown option extra"},
        {{"--resolution", "640"}, "800, 1024 or 1280, not 640"},
        {{"--resolution", "1024x768"}, "whole number"},
        {{"--machine", "three"}, "--machine wants a whole number"},
        {{"--machine"}, "--machine wants a value"},
        {{"--seconds", "-1"}, "--seconds wants a number"},
        {{"--seconds", "soon"}, "--seconds wants a number"},
        {{"--arabic=yes"}, "--arabic takes no value"},
        {{"--seed", "-3"}, "--seed wants a whole number"},
        {{"--screenshot="}, "--screenshot wants a file name"},
        {{"--seconds", "86400.001"}, "--seconds is at most 86400 (one day), not 86400.001"},
        {{"--screenshot", "s.gif"}, "--screenshot writes .png, .jpg, .jpeg or .bmp, not s.gif"},
        {{"--screenshot", "png"}, "--screenshot writes .png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        try {
            parseCommandLine(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            // Several cases share a first argument, so the full message is printed to tell which
            // one went wrong.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(HostParameters, FlagsOverTheFileAndDefaultsForWhatNeitherGives) {
    CommandLine c;
    auto p = hostParameters(c, {});
    // The resolution is the screen's when neither gives one.
    EXPECT_EQ(p.count(param::Resolution), 0u);
    EXPECT_EQ(p.at(param::CurrentMachine), Variant(std::int32_t{3}));
    // Switches that are off are left out of the map, not stored as false.
    EXPECT_FALSE(p.count(param::Arabic) || p.count(param::BackgroundPicture));

    // Values that a careless merge would change: a machine given as text, a null, and a name the
    // program does not know.
    std::map<std::string, Variant> file{{param::Resolution, std::int32_t{800}},
                                        {param::CurrentMachine, "7"},
                                        {param::BackgroundPicture, Null{}},
                                        {"Ch-1.other", 1.5}};
    p = hostParameters(c, file);
    // Without flags the file's map comes back unchanged: "7" stays a text, and the null still
    // counts as given.
    EXPECT_EQ(p, (std::map<std::string, Variant>{file}));

    c.machine = 4;
    c.pictureBackground = true;
    c.arabic = true;
    p = hostParameters(c, file);
    // The file's resolution survives because no flag was given for it, while the flag's machine 4
    // replaces the text "7".
    EXPECT_EQ(p.at(param::Resolution), Variant(std::int32_t{800}));
    EXPECT_EQ(p.at(param::CurrentMachine), Variant(std::int32_t{4}));
    EXPECT_EQ(p.at(param::BackgroundPicture), Variant(Boolean{true}));
    EXPECT_EQ(p.at(param::Arabic), Variant(Boolean{true}));
}

TEST(Host, ExecutesAndPrintsFunctionsAndEndsOnTheExitFunction) {
    std::ostringstream out, err;
    // The host keeps references to both streams, so they are declared before it and outlive it.
    ProgramServices host({{param::CurrentMachine, std::int32_t{3}}}, FileTree(SORVANEL_TEST_TREE), "en", out, err);
    int exits = 0;
    host.onExit = [&] { ++exits; };
    // The footer keys' functions of machine 3 are 1301 to 1310; 1300 and 1312 are no key's.
    for (std::int32_t function : {1301, 1310, 1300, 1312, 1205}) host.createHostService()->ExecuteFunction(function);
    EXPECT_EQ(exits, 0);
    host.createHostService()->ExecuteFunction(1311);
    // onExit has already run when ExecuteFunction returns; no event loop is needed.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(out.str(), "ExecuteFunction 1301 (key 1)\nExecuteFunction 1310 (key 10)\nExecuteFunction 1300\n"
                         "ExecuteFunction 1312\nExecuteFunction 1205\nExecuteFunction 1311 (exit: leaving the screen)\n");
    // The machine as the panel reads it: a text that is no number is machine 0.
    host.parameters[param::CurrentMachine] = "abc";
    // The machine is read from the parameters at each call, so a change after construction counts:
    // 0 × 100 + 1011.
    EXPECT_EQ(host.exitFunction(), 1011);
    host.parameters[param::CurrentMachine] = 2.5;
    // 2.5 becomes machine 2, not 3, hence 2 × 100 + 1011 = 1211.
    EXPECT_EQ(host.exitFunction(), 1211);
}

TEST(Host, ResolvesIntoItsTreeAndKeepsParameters) {
    std::ostringstream out, err;
    ProgramServices host({}, FileTree(SORVANEL_TEST_TREE), "en", out, err);
    auto functions = host.createHostService();
    // The backslash works as a separator and case is ignored, but the result carries the spelling
    // found on disk.
    EXPECT_EQ(functions->ResolveFileName("STANDARD\\service_1024.BMP"),
              (std::filesystem::canonical(SORVANEL_TEST_TREE) / "Standard/service_1024.bmp").string());
    // A name that climbs out of the tree is an error, not a path.
    EXPECT_THROW(functions->ResolveFileName("..\\outside.ini"), Failure);
    auto parameters = host.createParameterService();
    // Reading a name that was never set gives an empty Variant and does not fail.
    EXPECT_EQ(parameters->GetParameter("never set"), Variant());
    Variant name("Sorvanel");
    parameters->SetParameter(param::OcxName, name);
    EXPECT_EQ(parameters->GetParameter(param::OcxName), Variant("Sorvanel"));
}

TEST(Host, MessengerWritesOneLinePerReportAndNeverFails) {
    std::ostringstream out, err;
    ProgramServices host({}, FileTree(SORVANEL_TEST_TREE), "en", out, err);
    Object messenger = host.createErrorMessenger();
    // The arguments are the error's number, its text, its source, the procedure, and whether this
    // is the first report.
    Variant first[] = {13.0, "Type mismatch", "Sorvanel", "UserControl_Initialize", Boolean{true}};
    messenger->call("ErrMessage", first);
    // Two arguments instead of five, neither of the expected type. Missing names are written as
    // question marks, and a missing flag as a later report.
    Variant odd[] = {Null{}, Object{}};
    EXPECT_NO_THROW(messenger->call("ErrMessage", odd));
    std::span<Variant> none;
    EXPECT_NO_THROW(messenger->call("CloseMe", none));
    // Exactly two lines are expected, so CloseMe must have written nothing.
    EXPECT_EQ(err.str(),
              "error 13 \"Type mismatch\" from Sorvanel in UserControl_Initialize (first report)\n"
              "error Null \"Object\" from ? in ? (later report)\n");
}
