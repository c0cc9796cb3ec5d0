#include "whole_lines.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvanel::trace {
namespace {

// What the system writes as one: a page of a file, PIPE_BUF of a pipe.
constexpr std::uint64_t Page = 4096;

volatile std::sig_atomic_t caught = 0;  // the signal that asked the program to end

extern "C" void onEndSignal(int signal) { caught = signal; }

[[noreturn]] void endBy(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

bool isRegular(int fd, struct stat& st) { return fstat(fd, &st) == 0 && S_ISREG(st.st_mode); }

}  // namespace

WholeLines::WholeLines(int fd, std::ostream& err) : fd_(fd), err_(err) {
    struct stat st;
    if (!isRegular(fd, st)) return;
    if (fcntl(fd, F_GETFL) & O_APPEND) offset_ = static_cast<std::uint64_t>(st.st_size);
    else if (const off_t at = lseek(fd, 0, SEEK_CUR); at > 0) offset_ = static_cast<std::uint64_t>(at);
}

WholeLines::~WholeLines() {
    if (!gathered_.empty()) writePiece(gathered_.size());
}

std::streamsize WholeLines::xsputn(const char* s, std::streamsize n) {
    const char* const end = s + n;
    while (s < end) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
        const char* upTo = lineEnd ? lineEnd + 1 : end;
        gathered_.append(s, upTo);
        s = upTo;
        if (lineEnd) lineEnded();
    }
    return n;
}

WholeLines::int_type WholeLines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

int WholeLines::sync() {
    writeWhole();
    if (caught) endBy(caught);
    return 0;
}

void WholeLines::lineEnded() {
    const std::uint64_t pageEnd = (offset_ / Page + 1) * Page;
    if (offset_ + gathered_.size() > pageEnd) {
        // The line crosses into the next page: the lines before it fill this one, then it goes alone.
        writeWhole();
        writePiece(gathered_.size());
    } else if (offset_ + gathered_.size() == pageEnd) {
        writePiece(gathered_.size());
    } else {
        whole_ = gathered_.size();
    }
    if (caught) {
        writeWhole();
        endBy(caught);
    }
}

void WholeLines::writeWhole() {
    if (whole_ > 0) writePiece(whole_);
}

void WholeLines::writePiece(std::size_t end) {
    std::size_t written = 0;
    while (written < end) {
        const ssize_t n = ::write(fd_, gathered_.data() + written, end - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard output left non-blocking by whoever started the program: wait as a blocking write would.
            pollfd ready{fd_, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else if (n == 0 || errno != EINTR) {
            failed(n == 0 ? EIO : errno, written);
        }
    }
    gathered_.erase(0, end);
    whole_ -= std::min(whole_, end);
    offset_ += end;
}

void WholeLines::failed(int error, std::size_t written) {
    if (error == EPIPE) endBy(SIGPIPE);
    // A regular file keeps the whole lines of a piece cut short, and none of the cut one.
    struct stat st;
    if (written > 0 && isRegular(fd_, st)) {
        const std::size_t lastEnd = gathered_.rfind('\n', written - 1);
        const std::size_t kept = lastEnd == std::string::npos ? 0 : lastEnd + 1;
        const off_t at = (fcntl(fd_, F_GETFL) & O_APPEND) ? st.st_size : lseek(fd_, 0, SEEK_CUR);
        if (at >= 0) (void)!ftruncate(fd_, at - static_cast<off_t>(written - kept));
    }
    err_ << "sorvanel-trace: cannot write the trace: " << std::strerror(error) << std::endl;
    std::_Exit(1);
}

void endAtLineEnds() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        struct sigaction before{};
        sigaction(signal, nullptr, &before);
        // A program started to ignore a signal (nohup, a shell's background job) keeps ignoring it.
        if (before.sa_handler == SIG_IGN) continue;
        struct sigaction end{};
        end.sa_handler = onEndSignal;
        sigemptyset(&end.sa_mask);
        // The second one ends the program at once, were a line never to finish.
        end.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &end, nullptr);
    }
}

}  // namespace sorvanel::trace
