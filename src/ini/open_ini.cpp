#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "automation/failure.h"
#include "automation/text.h"
#include "errors/reporting.h"
#include "ini/mservice.h"
#include "module.h"

namespace sorvanel {
namespace {

bool isAscii(std::string_view s) {
    // Eight bytes at a time: a file is mostly read here.
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (std::uint64_t word; i + sizeof word <= s.size(); i += sizeof word) {
        std::memcpy(&word, s.data() + i, sizeof word);
        high |= word;
    }
    for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080808080808080u) == 0;
}

// The first CR or LF from p on, or end when there is none.
const char* lineEnd(const char* p, const char* end) {
#ifdef __SSE2__
    // Sixteen bytes at a time, both terminators in one pass: lines are short.
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (found != 0) return p + std::countr_zero(static_cast<unsigned>(found));
    }
    for (; p < end; ++p)
        if (*p == '\r' || *p == '\n') return p;
    return end;
#else
    auto lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!lf) lf = end;
    auto cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
    return cr ? cr : lf;
#endif
}

// Keeps a line in a slot of the store. A slot keeps its buffer for the next file unless that
// is far larger than the line, so that what the store holds follows the file it holds.
void keep(std::string& slot, std::string_view line) {
    if (slot.capacity() > 2 * line.size() + 64) slot = std::string(line);
    else slot.assign(line);
}

// Bytes in memory, handed out in pieces of 1 to 61 bytes, as a file's reads may cut them.
class BytesInput : public InputFile {
public:
    explicit BytesInput(std::string_view bytes) : rest_(bytes) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, rest_.size(), std::size_t{1} + pieces_++ % 61});
        if (n == 0) return 0;
        std::memcpy(buffer, rest_.data(), n);
        rest_.remove_prefix(n);
        return n;
    }

private:
    std::string_view rest_;
    std::size_t pieces_ = 0;
};

// Reads a file into the store's lines as it comes, and stops at the first byte past either
// limit: line Capacity + 1 fails with "Subscript out of range", byte MaxFileBytes + 1 with
// "Out of memory"; a file that fails leaves the store empty.
void readLines(IniStore& store, InputFile& file) {
    store.Lines.reserve(IniStore::Capacity);
    std::string* const slots = store.Lines.data();  // reserved for every line: it stays where it is
    std::size_t made = store.Lines.size();
    // Until the last line is in, the store reads as empty.
    store.LineCount = 0;
    store.BracketLines.clear();
    std::size_t count = 0;
    bool ascii = true;  // so far; one look at each read spares one per line
    try {
        std::string cut;       // the start of a line that a read cut off, no longer than the limit
        bool afterCr = false;  // the last read ended a line with CR: an LF first in this one is its
        std::size_t total = 0;
        char buffer[1 << 16];
        for (bool atEnd = false; !atEnd;) {
            const std::size_t n = file.read(buffer, std::min(sizeof buffer, IniStore::MaxFileBytes + 1 - total));
            total += n;
            if (total > IniStore::MaxFileBytes) throw failure(err::OutOfMemory);
            atEnd = n == 0;
            ascii = ascii && isAscii({buffer, n});
            const char* p = buffer;
            const char* const end = buffer + n;
            if (afterCr && p < end && *p == '\n') ++p;
            afterCr = false;
            // CR LF, a lone CR and a lone LF each end a line; a final terminator adds no empty line.
            while (p < end || (atEnd && !cut.empty())) {
                if (cut.empty() && count == static_cast<std::size_t>(IniStore::Capacity))
                    throw failure(err::SubscriptOutOfRange);
                const char* const stop = lineEnd(p, end);
                if (stop == end && !atEnd) {
                    cut.append(p, static_cast<std::size_t>(end - p));
                    break;
                }
                std::string_view text(p, static_cast<std::size_t>(stop - p));
                if (!cut.empty()) text = cut.append(text);
                if (count == made) {
                    store.Lines.emplace_back();
                    ++made;
                }
                std::string& slot = slots[count];
                if (ascii || isAscii(text)) keep(slot, text);
                else slot = decodeWindows1252(text);
                if (!text.empty() && text.front() == '[')
                    store.BracketLines.push_back({static_cast<std::int16_t>(count), upperCase(slot)});
                ++count;
                cut.clear();
                p = stop;  // then past the terminator, CR LF as one
                if (p < end && *p++ == '\r') {
                    if (p == end) afterCr = true;
                    else if (*p == '\n') ++p;
                }
            }
        }
    } catch (...) {
        // A refused file leaves nothing of itself held.
        store.Lines.clear();
        store.BracketLines.clear();
        throw;
    }
    // Slots past the last line would hold on to an earlier file's lines.
    store.Lines.resize(count);
    store.LineCount = static_cast<std::int16_t>(count);
}

}  // namespace

void loadLines(IniStore& store, std::string_view bytes) {
    BytesInput input(bytes);
    readLines(store, input);
}

bool OpenIni(Module& module, const std::string& name, bool resolve, bool showMessage) {
    Reporting proc(module, "OpenIni");
    IniStore& store = module.ini;
    bool result = false;

    proc.statement([&] { store.LineCount = 0; });
    if (proc.condition([&] { return resolve; }))
        proc.statement([&] { store.FileName = module.hostService().ResolveFileName(name); });
    else
        proc.statement([&] { store.FileName = name; });

    if (proc.condition([&] { return !store.IsOpen; })) {
        std::unique_ptr<InputFile> file;
        try {
            file = module.platform.openForReading(store.FileName);
        } catch (const Failure&) {
            if (proc.condition([&] { return showMessage; }))
                proc.statement([&] { module.platform.messageBox("File '" + store.FileName + "' not found"); });
            store.IsOpen = true;
            return false;
        }
        // Reading is not trapped: a failure here (a read error, a file past either of the
        // store's limits) leaves for the caller, and the handle goes with the file object
        // whatever happens.
        readLines(store, *file);
        store.IsModified = false;
        result = true;
    }
    store.IsOpen = true;
    return result;
}

void CloseIni(Module& module) {
    Reporting proc(module, "CloseIni");
    IniStore& store = module.ini;
    if (!proc.condition([&] { return store.IsOpen; })) return;
    if (proc.condition([&] { return store.IsModified; })) {
        std::unique_ptr<OutputFile> file;
        try {
            file = module.platform.createForWriting(store.FileName);
        } catch (const Failure&) {
            // A file that cannot be created is not written; the store closes all the same.
        }
        if (file) {
            // Writing is not trapped: a failure leaves for the caller and the store stays open.
            std::string bytes;
            for (std::int16_t k = 0; k < store.LineCount; ++k) {
                bytes += encodeWindows1252(store.Lines[static_cast<std::size_t>(k)]);
                bytes += "\r\n";
            }
            file->write(bytes);
            file->close();
        }
    }
    store.IsOpen = false;
}

}  // namespace sorvanel
