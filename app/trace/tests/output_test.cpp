// sorvanel-trace as a program: what is left of its trace when it is ended part way
// through a long wait, or when the trace cannot be written.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Whether text is one JSON value and nothing more.
class Json {
public:
    // at_ moves forward as each part is matched, so the text is valid when one value and the
    // blanks after it use it up.
    static bool valid(std::string_view text) {
        Json j{text};
        return j.value(0) && (j.space(), j.at_ == text.size());
    }

private:
    explicit Json(std::string_view text) : s_(text) {}
    // strchr also finds the terminating zero, so a zero byte is ruled out separately.
    void space() {
        while (at_ < s_.size() && std::strchr(" \t\r\n", s_[at_]) && s_[at_]) ++at_;
    }
    bool is(char c) {
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    bool word(std::string_view w) {
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    bool digits() {
        const std::size_t from = at_;
        while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
        return at_ > from;
    }
    // A leading 0 stands alone: in 01 the 0 is taken and the 1 left over makes the caller fail.
    bool number() {
        is('-');
        if (!is('0') && !digits()) return false;
        if (is('.') && !digits()) return false;
        if (is('e') || is('E')) {
            if (!is('+')) is('-');
            if (!digits()) return false;
        }
        return true;
    }
    bool string() {
        if (!is('"')) return false;
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') continue;
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            if (e == 'u') {
                for (int k = 0; k < 4; ++k)
                    if (at_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[at_++]))) return false;
            } else if (!e || !std::strchr("\"\\/bfnrt", e)) {
                return false;
            }
        }
        return false;
    }
    // Items between commas up to close. An empty list is accepted, but after a comma another item
    // must follow, so [1,] is refused.
    template <class Item> bool list(char close, Item item) {
        space();
        if (is(close)) return true;
        do {
            space();
            if (!item()) return false;
            space();
        } while (is(','));
        return is(close);
    }
    bool value(int depth) {
        space();
        // The depth is limited to keep the recursion bounded.
        if (depth > 64 || at_ >= s_.size()) return false;
        switch (s_[at_]) {
        case '{':
            ++at_;
            return list('}', [&] { return string() && (space(), is(':')) && value(depth + 1); });
        case '[': ++at_; return list(']', [&] { return value(depth + 1); });
        case '"': return string();
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        // Whatever starts no other value is tried as a number, which fails unless a minus or a
        // digit comes first.
        default: return number();
        }
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

// A file that cannot be opened gives an empty string.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// FullDevice is /dev/full, where writes fail for want of space.
enum class To { File, Pipe, FullDevice };

struct Case {
    const char* name;
    To to;
    int signal;              // sent once the trace is under way, or 0
    rlim_t fileSizeLimit;    // bytes, or 0 for none
    int endedBy;             // the signal that ended the program, or 0 when it exited
    int status;              // its exit status when it exited
    const char* says;        // all it writes to standard error
};

// GoogleTest finds this by the argument's type and shows the name in its messages in place of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Ended {
    // These defaults match no case below, so a run that could not be set up fails the test.
    int endedBy = 0, status = -1;
    std::string trace, errors;
};

// Runs sorvanel-trace on a long wait, its trace going where the case says, and sends the
// signal once some of it has come out.
Ended runLong(const Case& c, const fs::path& folder) {
    const fs::path scenario = folder / "long.scenario", traceFile = folder / "trace.jsonl", errFile = folder / "err.txt";
    // The temporary stream is closed at the end of the statement, before the program reads the
    // file. The wait of 100000000 ms, about 27 hours, has to outlast the signal or the limit.
    std::ofstream(scenario) << "create\nwait 100000000\n";
    int pipeEnds[2] = {-1, -1};
    if (c.to == To::Pipe && ::pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (c.to == To::Pipe) {
        // The writing end becomes standard output first; then both original descriptors are closed
        // in the child.
        posix_spawn_file_actions_adddup2(&files, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&files, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&files, pipeEnds[1]);
    } else {
        posix_spawn_file_actions_addopen(&files, 1, c.to == To::File ? traceFile.c_str() : "/dev/full",
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Whatever this test was started with, the program sees every signal at its default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // SIGXFSZ at its default would end the program at the size limit, so the FileSizeLimit case,
    // which expects an exit with status 1, needs the program to deal with the signal itself.
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::string program = SORVANEL_TRACE, file = scenario.string();
    char* argv[] = {program.data(), file.data(), nullptr};
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // The child inherits the limit at the spawn. Just the soft limit is lowered, so that this
    // process can raise it again right after and write its own files without it.
    if (c.fileSizeLimit) {
        rlimit limited = before;
        limited.rlim_cur = c.fileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &files, &attributes, argv, environ);
    setrlimit(RLIMIT_FSIZE, &before);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    Ended e;
    if (spawned != 0) return e;

    // Enough that the program is well into the wait when the signal arrives; the 64 KiB a pipe
    // usually holds on Linux fit in four times.
    constexpr std::size_t underWay = 256 * 1024;
    // The parent's writing end must be closed before reading, or read would wait for ever once the
    // child is gone.
    if (c.to == To::Pipe) {
        ::close(pipeEnds[1]);
        char buffer[65536];
        bool sent = false;
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0) continue;
            e.trace.append(buffer, static_cast<std::size_t>(n));
            // sent stays false if kill fails, so the next piece tries again. Reading goes on after
            // the signal to collect what is still in the pipe.
            if (!sent && c.signal && e.trace.size() >= underWay) sent = ::kill(child, c.signal) == 0;
        }
        ::close(pipeEnds[0]);
    } else if (c.signal) {
        // The deadline ends the polling if the trace does not grow; the signal is sent then too,
        // and the checks in the test decide.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::error_code ec;
        while (fs::file_size(traceFile, ec) < underWay && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(child, c.signal);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return e;
    // The two tell how the program ended: a signal leaves status at -1, an exit leaves endedBy at
    // 0.
    e.endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (c.to == To::File) e.trace = read(traceFile);
    e.errors = read(errFile);
    return e;
}

class TraceOutput : public ::testing::TestWithParam<Case> {
protected:
    fs::path folder;
    void SetUp() override {
        // The process id keeps test processes running at the same time apart.
        folder = fs::temp_directory_path() / ("sorvanel-trace-output-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_P(TraceOutput, WhatIsLeftIsWholeLines) {
    const Case& c = GetParam();
    const Ended e = runLong(c, folder);
    EXPECT_EQ(e.endedBy, c.endedBy) << strsignal(e.endedBy);
    if (!c.endedBy) {
        EXPECT_EQ(e.status, c.status);
    }
    EXPECT_EQ(e.errors, c.says);
    if (c.to == To::FullDevice) return;
    // back() below needs a trace that is not empty.
    ASSERT_FALSE(e.trace.empty());
    if (c.fileSizeLimit) {
        EXPECT_LE(e.trace.size(), c.fileSizeLimit);
    }
    ASSERT_EQ(e.trace.back(), '\n') << "the trace ends in a cut line: ..." << e.trace.substr(e.trace.size() - 60);
    std::size_t lines = 0;
    // Needs the last character to be a newline, checked above: then each find succeeds and at ends
    // at the size.
    for (std::size_t at = 0, end; at < e.trace.size(); at = end + 1, ++lines) {
        end = e.trace.find('\n', at);
        const std::string_view line = std::string_view(e.trace).substr(at, end - at);
        ASSERT_TRUE(Json::valid(line)) << "line " << lines + 1 << ": " << line;
    }
    // The file size case has the least room: 1001 lines in 100003 bytes leave about 99 bytes a
    // line.
    EXPECT_GT(lines, 1000u);
}

// SIGKILL cannot be caught: into a pipe each piece of whole lines is one write of at most
// 4 KiB, which a pipe delivers whole. (Into a file a write is whole only within one page,
// and a kill inside the write of a line that crosses a page can cut it.)
INSTANTIATE_TEST_SUITE_P(
    Runs, TraceOutput,
    ::testing::Values(Case{"SIGTERM", To::File, SIGTERM, 0, SIGTERM, 0, ""},
                      Case{"SIGINT", To::File, SIGINT, 0, SIGINT, 0, ""},
                      Case{"SIGHUP", To::File, SIGHUP, 0, SIGHUP, 0, ""},
                      Case{"SIGPIPE", To::File, SIGPIPE, 0, SIGPIPE, 0, ""},
                      Case{"SIGKILLIntoAPipe", To::Pipe, SIGKILL, 0, SIGKILL, 0, ""},
                      // Neither a page nor a line long.
                      Case{"FileSizeLimit", To::File, 0, 100003, 0, 1,
                           "sorvanel-trace: cannot write the trace: File too large\n"},
                      Case{"FullDevice", To::FullDevice, 0, 0, 0, 1,
                           "sorvanel-trace: cannot write the trace: No space left on device\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
