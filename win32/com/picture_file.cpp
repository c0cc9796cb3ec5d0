/*
 * Loads a picture in two stages: the head is read and judged first, and only then is the whole
 * file gathered in global memory and decoded through a stream. Both reads use one descriptor, so
 * the second goes on where the first stopped. Failures leave as exceptions.
 */
#include "win32/com/picture_file.h"

#include <io.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "automation/failure.h"
#include "platform/std_files.h"

namespace sorvanel::win32 {

namespace {

// Reads up to size bytes into bytes; how many there were.
std::size_t readInto(const FileDescriptor& file, char* bytes, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // One call can take no more than INT_MAX bytes and may return fewer than asked, hence the
        // loop.
        const int n = ::_read(file.get(), bytes + got, static_cast<unsigned>(std::min<std::size_t>(size - got, INT_MAX)));
        if (n < 0) throw failure(err::DeviceIOError);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// Memory the loader's stream owns and frees.
class GlobalBytes {
public:
    // An empty file still asks for one byte, since a movable block of size zero has no memory to
    // lock.
    explicit GlobalBytes(std::size_t size) : memory_(GlobalAlloc(GMEM_MOVEABLE, std::max<std::size_t>(size, 1))) {
        if (!memory_) throw failure(err::OutOfMemory);
    }
    ~GlobalBytes() {
        if (memory_) GlobalFree(memory_);
    }
    GlobalBytes(const GlobalBytes&) = delete;
    GlobalBytes& operator=(const GlobalBytes&) = delete;
    HGLOBAL get() const { return memory_; }
    HGLOBAL release() {
        const HGLOBAL memory = memory_;
        memory_ = nullptr;
        return memory;
    }

private:
    HGLOBAL memory_;
};

}  // namespace

com::Ref<IPicture> loadPictureFile(const std::string& fileName, const PictureBound& bound) {
    const FileDescriptor file = openRegularFile(fileName);
    const std::uint64_t fileSize = fileSizeOf(file);
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, PictureHeadBytes)), '\0');
    // Cuts the head to the bytes that really came, so no zero padding is parsed as header.
    head.resize(readInto(file, head.data(), head.size()));
    const std::optional<PictureSize> claimed = pictureSize(head);
    if (!claimed) throw failure(err::InvalidPicture);
    if (!bound.admits(claimed) || fileSize > pictureFileLimit(*claimed)) throw failure(err::OutOfMemory);

    GlobalBytes bytes(static_cast<std::size_t>(fileSize));
    std::size_t size = 0;
    if (char* at = static_cast<char*>(GlobalLock(bytes.get()))) {
        std::copy(head.begin(), head.end(), at);
        try {
            // The head is never longer than fileSize, so the subtraction cannot wrap: with 5000
            // bytes and a head of 1000, 4000 remain.
            size = head.size() + readInto(file, at + head.size(), static_cast<std::size_t>(fileSize) - head.size());
        } catch (...) {
            GlobalUnlock(bytes.get());
            throw;
        }
        GlobalUnlock(bytes.get());
    } else {
        throw failure(err::OutOfMemory);
    }
    com::Ref<IStream> stream;
    // TRUE makes the stream the owner, but only on success; until then bytes still frees the
    // memory.
    if (FAILED(CreateStreamOnHGlobal(bytes.get(), TRUE, stream.put()))) throw failure(err::OutOfMemory);
    bytes.release();  // the stream frees it now
    com::Ref<IPicture> picture;
    // Passes the count actually read, which is below fileSize if the file ended early.
    const HRESULT hr = OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture, picture.putVoid());
    if (FAILED(hr) || !picture) throw failure(err::InvalidPicture);
    return picture;
}

}  // namespace sorvanel::win32
