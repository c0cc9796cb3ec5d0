#include "automation/failure.h"
#include "automation/text.h"
#include "errors/reporting.h"
#include "ini/mservice.h"
#include "module.h"

namespace sorvanel {
namespace {

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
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
    std::size_t count = 0;
    std::size_t start = 0;
    // CR LF, a lone CR and a lone LF each end a line; a final terminator adds no empty line.
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        if (count == static_cast<std::size_t>(IniStore::Capacity)) throw failure(err::SubscriptOutOfRange);
        std::string_view line = bytes.substr(start, end - start);
        if (isAscii(line)) store.Lines[count].assign(line);
        else store.Lines[count] = decodeWindows1252(line);
        ++count;
        start = end;
        if (start < bytes.size() && bytes[start] == '\r') {
            ++start;
            if (start < bytes.size() && bytes[start] == '\n') ++start;
        } else if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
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
