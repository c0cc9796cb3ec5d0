#include <cstring>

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
    auto lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!lf) lf = end;
    auto cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
    return cr ? cr : lf;
}

std::string readAll(InputFile& file) {
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
}

}  // namespace

void loadLines(IniStore& store, std::string_view bytes) {
    if (store.Lines.size() < static_cast<std::size_t>(IniStore::Capacity)) store.Lines.resize(IniStore::Capacity);
    // Until the last line is in, the store reads as empty.
    store.LineCount = 0;
    store.BracketLines.clear();
    std::size_t count = 0;
    const bool ascii = isAscii(bytes);  // one look at the whole file spares one per line
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // CR LF, a lone CR and a lone LF each end a line; a final terminator adds no empty line.
    while (p < end) {
        const char* stop = lineEnd(p, end);
        if (count == static_cast<std::size_t>(IniStore::Capacity)) throw failure(err::SubscriptOutOfRange);
        std::string_view line(p, static_cast<std::size_t>(stop - p));
        if (ascii || isAscii(line)) store.Lines[count].assign(line);
        else store.Lines[count] = decodeWindows1252(line);
        if (!line.empty() && line.front() == '[')
            store.BracketLines.push_back({static_cast<std::int16_t>(count), upperCase(store.Lines[count])});
        ++count;
        p = stop;  // then past the terminator, CR LF as one
        if (p < end && *p++ == '\r' && p < end && *p == '\n') ++p;
    }
    store.LineCount = static_cast<std::int16_t>(count);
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
        // Reading is not trapped: a failure here leaves for the caller, and the
        // handle goes with the file object whatever happens.
        loadLines(store, readAll(*file));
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
