/*
 * Reads host parameters from a JSON object that may hold only plain values, not nested objects or
 * lists. readParametersFile opens the file, refuses what is not a regular file, reads a bounded
 * number of bytes and passes the text to parseParameters, which drops a byte order mark and runs a
 * Reader over the rest. Reader goes through the text once, without backtracking, and its methods
 * share the position pos_. The first mistake ends the parse with a ParametersError, so no partial
 * map is returned; it carries a line and column for a mistake in the text and 0, 0 for trouble
 * with the file itself.
 */
#include "app/sorvanel/json_parameters.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "automation/decimal_chars.h"

namespace sorvanel::app {
namespace {

// Keeps a view, not a copy, so the text must outlive it. A parsing method expects pos_ on the
// first character of its item and leaves it just behind the last one; skipping space between items
// is the work of object(). An instance serves for one parse.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // After a comma the loop insists on another name, so {"a": 1,} is refused at the closing
    // brace.
    std::map<std::string, Variant> object() {
        std::map<std::string, Variant> result;
        space();
        expect('{', "the file must hold one JSON object, { ... }");
        space();
        if (peek() == '}') {
            ++pos_;
        } else {
            for (;;) {
                space();
                if (peek() != '"') fail("expected a parameter name in double quotes");
                // Remembered so that a duplicate is reported where its name stands, not behind the
                // colon.
                const std::size_t at = pos_;
                std::string name = string();
                space();
                expect(':', "expected ':' after the parameter name");
                space();
                if (result.count(name)) failAt(at, "parameter \"" + name + "\" is given twice");
                result[name] = value();
                space();
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect('}', "expected ',' or '}'");
                break;
            }
        }
        space();
        if (pos_ < text_.size()) fail("unexpected text after the object");
        return result;
    }

private:
    // The end of the text reads as '\0'. No caller accepts that character, so the end needs no
    // separate check in most places, and fail tells it from a real zero byte by pos_.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    [[noreturn]] void failAt(std::size_t at, const std::string& what) const {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                ++column;  // a column is a character, not a byte of one
            }
        }
        throw ParametersError(what, line, column);
    }
    [[noreturn]] void fail(const std::string& what) const {
        failAt(pos_, pos_ >= text_.size() ? what + ", found the end of the file" : what);
    }

    void expect(char c, const char* what) {
        if (peek() != c) fail(what);
        ++pos_;
    }

    // These four are all the white space JSON knows; isspace would accept more.
    void space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    // Compares only the next characters and moves on only when they match. "trueish" therefore
    // passes as true here and is refused by object(), which finds "i" in place of a comma or
    // brace.
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    Variant value() {
        const char c = peek();
        if (c == '"') return string();
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        if (word("true")) return Boolean{true};
        if (word("false")) return Boolean{false};
        if (word("null")) return Null{};
        if (c == '{' || c == '[') fail("a parameter's value is a number, a text, true, false or null");
        fail("expected a value");
    }

    // Checks JSON's grammar by hand first, as the conversion alone would let forms such as "01"
    // through; here the 0 ends the number and object() stumbles over the 1. The type follows the
    // spelling: 5 is an int32, 5.0 and 5e0 are doubles.
    Variant number() {
        const std::size_t start = pos_;
        bool integral = true;
        if (peek() == '-') ++pos_;
        if (peek() == '0') {
            ++pos_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++pos_;
        } else {
            fail("expected a digit");
        }
        if (peek() == '.') {
            integral = false;
            ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit after the decimal point");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit in the exponent");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        if (integral) {
            std::int32_t v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            // A whole number too large for 32 bits falls through and becomes a double, as
            // 3000000000 does.
            if (ec == std::errc() && end == last) return v;
        }
        double d = 0;
        auto [end, ec] = readDouble(first, last, d);
        // Points at the number's start, since pos_ is already behind it.
        if (ec != std::errc() || end != last) failAt(start, "number out of range");
        return d;
    }

    // Each digit moves the earlier ones up by four bits: "00e9" runs through 0, 0, 14 and 14 * 16
    // + 9 = 233.
    unsigned hex4() {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
            else fail("expected four hexadecimal digits after \\u");
            ++pos_;
        }
        return v;
    }

    // Writes a code point as one to four UTF-8 bytes, with six bits in each byte after the first:
    // U+00E9 becomes C3 A9. The caller must have sorted out surrogates; a joined pair reaches at
    // most U+10FFFF, which fits in four bytes.
    static void append(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Callers have already seen the opening quote. Bytes outside escapes are copied as they stand,
    // so UTF-8 text passes through unchanged.
    std::string string() {
        ++pos_;  // the opening quote
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) fail("unterminated text");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return out;
            }
            // Without the cast, the bytes of UTF-8 letters would be negative where char is signed,
            // and would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) fail("a control character must be escaped in a text");
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            const std::size_t escape = pos_;
            ++pos_;
            const char e = peek();
            ++pos_;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low >= 0xE000) fail("a high surrogate must be followed by a low one");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xD800 && cp < 0xE000) {
                    fail("unpaired surrogate in \\u escape");
                }
                append(out, cp);
                break;
            }
            default:
                failAt(escape, "unknown escape in a text");
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Shared by the check before reading and the one after it, so both give the same message.
ParametersError tooLarge() {
    return ParametersError("is larger than 1 MiB (" + std::to_string(MaxParametersFileSize) +
                               " bytes), the most a parameters file may hold",
                           0, 0);
}

}  // namespace

std::map<std::string, Variant> parseParameters(std::string_view json) {
    // Editors on Windows like to start a UTF-8 file with a byte order mark.
    if (json.substr(0, 3) == "\xEF\xBB\xBF") json.remove_prefix(3);
    return Reader(json).object();
}

// The messages leave out the file's name and are worded to follow it, as in "does not exist".
std::map<std::string, Variant> readParametersFile(const std::string& fileName) {
    // Not blocking: a FIFO without a writer would otherwise hold the open until one comes.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ParametersError(errno == ENOENT || errno == ENOTDIR ? "does not exist" : "cannot be read", 0, 0);
    // Closes the descriptor on every way out, including the many throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat about {};
    // Asks about the open descriptor, not the name, so the file checked is the file read even if
    // the name comes to mean another one in between.
    if (::fstat(fd, &about) != 0) throw ParametersError("cannot be read", 0, 0);
    if (S_ISDIR(about.st_mode)) throw ParametersError("is a folder, not a file", 0, 0);
    if (S_ISFIFO(about.st_mode) || S_ISSOCK(about.st_mode)) throw ParametersError("is a pipe, not a regular file", 0, 0);
    if (S_ISCHR(about.st_mode) || S_ISBLK(about.st_mode)) throw ParametersError("is a device, not a regular file", 0, 0);
    if (!S_ISREG(about.st_mode)) throw ParametersError("is not a regular file", 0, 0);
    if (about.st_size > static_cast<off_t>(MaxParametersFileSize)) throw tooLarge();

    // The size may change while the file is read; one byte over the limit is enough to tell.
    std::string text(MaxParametersFileSize + 1, '\0');
    std::size_t got = 0;
    // A read may return less than was asked for, so the loop runs until the buffer is full or the
    // file ends. A read interrupted by a signal is simply repeated.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ParametersError("cannot be read", 0, 0);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A file of exactly 1 MiB leaves the extra byte unused and passes; a filled buffer proves that
    // there was more.
    if (got > MaxParametersFileSize) throw tooLarge();
    // Cuts off the unused zero bytes, which the parser would otherwise refuse as text after the
    // object.
    text.resize(got);
    return parseParameters(text);
}

}  // namespace sorvanel::app
