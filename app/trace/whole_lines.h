#pragma once

#include <cstdint>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace sorvanel::trace {

// The trace's way out to a file descriptor: only whole lines leave, so that a file the
// trace goes to ends with a whole line however the program ends. Lines are gathered and
// written in pieces that end at a line end and stay within one 4 KiB page of the output; a
// line that crosses into the next page goes alone. The system completes or refuses a write
// within one page as a whole, a pipe's up to 4 KiB too, so that even SIGKILL leaves whole
// lines, short of the rare kill inside the write of a line that crosses a page.
//
// A write that fails ends the program: a reader that went away (EPIPE) by SIGPIPE, as every
// filter ends; any other failure with its reason on err and exit status 1, a regular file cut
// back to its last whole line. Once endAtLineEnds() has caught a signal, the program ends by
// it at the next line end, the lines gathered so far written.
class WholeLines : public std::streambuf {
public:
    WholeLines(int fd, std::ostream& err);
    ~WholeLines() override;  // writes what is left
    WholeLines(const WholeLines&) = delete;
    WholeLines& operator=(const WholeLines&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void lineEnded();
    void writeWhole();                 // every whole line gathered
    void writePiece(std::size_t end);  // the gathered bytes up to end, at a line end
    [[noreturn]] void failed(int error, std::size_t written);

    int fd_;
    std::ostream& err_;
    std::string gathered_;  // whole lines, then the line being written
    std::size_t whole_ = 0;  // how many bytes of gathered_ are whole lines
    std::uint64_t offset_ = 0;  // where the next byte written lands in the output
};

// SIGTERM, SIGINT, SIGHUP and SIGPIPE, where they are not ignored, end the program at the end
// of the line being written, with the status of the signal; a second one ends it at once. A
// write past the file size limit fails (and says so) instead of ending the program by SIGXFSZ.
void endAtLineEnds();

}  // namespace sorvanel::trace
