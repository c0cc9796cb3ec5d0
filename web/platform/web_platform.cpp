/*
 * Connects one panel's platform calls to the page and to the files of its tree. Parameters,
 * messages, reports and host functions become page calls that carry the panel's number, so the
 * page can tell several panels apart. File names are opened as they stand until the host service
 * is created, and are resolved through that service from then on. A picture is checked by its
 * header and file size before the page is asked about it.
 */
#include "web/platform/web_platform.h"

#include <cstdlib>
#include <utility>

#include "automation/failure.h"
#include "panel/element_table.h"
#include "platform/pixels.h"
#include "hosts/error_messenger.h"
#include "hosts/tree_host_service.h"
#include "platform/std_files.h"
#include "web/platform/page.h"

namespace sorvanel::web {
namespace {

// Seeds a panel whose page gave no seed.
std::uint32_t freshSeed() {
    std::random_device device;
    return device();
}

// The host's parameters, kept by the page.
class PageParameters : public ParameterService {
public:
    explicit PageParameters(int panel) : panel_(panel) {}

    Variant GetParameter(const std::string& name) override {
        double number = 0;
        char* text = nullptr;
        const int kind = page_get_parameter(panel_, name.c_str(), &number, &text);
        // The text comes from the page as a malloc'ed buffer: owned frees it on each way out, the
        // throw included, and said keeps a copy.
        const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
        const std::string said = text ? text : "";
        switch (kind) {
        case PageNull: return Variant(Null{});
        case PageBoolean: return Variant(number != 0);
        // A double holds each 32-bit integer exactly, so nothing is lost on the way through
        // number.
        case PageLong: return Variant(static_cast<std::int32_t>(number));
        case PageDouble: return Variant(number);
        case PageText: return Variant(said);
        case PageHostFailed: throw Failure(err::InternalError, said.empty() ? describe(err::InternalError) : said, "ParameterService");
        default: return Variant();
        }
    }

    // The narrower types are widened to the few kinds the page knows: a Byte of 7 goes out as
    // PageLong 7, which GetParameter would turn into a 32-bit value. Types without a case go out
    // as PageEmpty, with 0 and no text.
    std::int16_t SetParameter(const std::string& name, Variant& value) override {
        PageValueKind kind = PageEmpty;
        double number = 0;
        std::string text;
        switch (value.type()) {
        case Variant::Type::Null: kind = PageNull; break;
        case Variant::Type::Boolean: kind = PageBoolean, number = value.as<Boolean>().value; break;
        case Variant::Type::Byte: kind = PageLong, number = value.as<std::uint8_t>(); break;
        case Variant::Type::Integer: kind = PageLong, number = value.as<std::int16_t>(); break;
        case Variant::Type::Long: kind = PageLong, number = value.as<std::int32_t>(); break;
        case Variant::Type::Single: kind = PageDouble, number = value.as<float>(); break;
        case Variant::Type::Double: kind = PageDouble, number = value.as<double>(); break;
        case Variant::Type::Text: kind = PageText, text = value.as<std::string>(); break;
        default: break;
        }
        if (page_set_parameter(panel_, name.c_str(), kind, number, text.c_str()) != 0)
            throw failure(err::InternalError, "ParameterService");
        return 0;
    }

private:
    int panel_;
};

// Runs in the constructor's initializer list, where an exception would end the panel's creation. A
// folder that cannot be used therefore costs a warning, and the panel goes on without a tree.
std::optional<FileTree> treeOf(int panel, const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    try {
        return FileTree(folder);
    } catch (const std::exception& e) {
        page_warning(panel, (std::string("the tree cannot be used: ") + e.what()).c_str());
        return std::nullopt;
    }
}

}  // namespace

// A seed of 0 counts as given, since only its presence is tested; a given seed makes the random
// sequence repeatable.
WebPlatform::WebPlatform(int panel, const PageSetup& setup)
    : panel_(panel), tree_(treeOf(panel, setup.tree)), language_(setup.language),
      generator_(setup.seed ? *setup.seed : freshSeed()) {}

// A float's significand holds 24 bits exactly. The largest draw gives 16777215 / 16777216, whereas
// converting all 32 bits could round up to 2^32 and yield 1.
float WebPlatform::random() {
    // 24 random bits make every single in [0, 1) equally likely and never 1.
    return static_cast<float>(generator_() >> 8) * 0x1p-24f;
}

void WebPlatform::messageBox(const std::string& text) {
    // The page shows it without waiting: a box that blocked would stop the page's timers too.
    page_message_box(panel_, text.c_str());
}

void WebPlatform::warning(const std::string& text) { page_warning(panel_, text.c_str()); }

// The result for one name can change once createHostService has run; createForWriting makes the
// same choice.
FileDescriptor WebPlatform::openFile(const std::string& fileName) {
    return functions_ ? openResolved(*functions_, fileName) : openRegularFile(fileName);
}

bool WebPlatform::showable(const std::string& fileName, const PictureBound& bound) {
    FileDescriptor file;
    try {
        file = openFile(fileName);
    } catch (const Failure&) {
        throw failure(err::FileNotFound);
    }
    // The size has to be taken here, as the next statement moves the descriptor into the reader.
    const std::uint64_t size = fileSizeOf(file);
    const std::optional<PictureSize> claimed = pictureSize(pictureHead(*inputFileOf(std::move(file))));
    // The browser decodes the whole file: one far larger than its picture is refused as well.
    return bound.admits(claimed) && size <= pictureFileLimit(*claimed) && page_picture_decoded(panel_, fileName.c_str());
}

// A file that cannot be opened leaves showable as "File not found"; one that opens but is refused
// becomes an invalid picture here.
PictureRef WebPlatform::loadPicture(const std::string& fileName) {
    // The panel draws its background unscaled from its top left corner.
    const PictureSize shown = background_.shown(TwipsPerPixel, TwipsPerPixel);
    if (!showable(fileName, {shown, BackgroundScaleLimit}))
        throw failure(err::InvalidPicture);
    // A file of the tree that the page has decoded and draws.
    return std::make_shared<FilePicture>(fileName);
}

std::unique_ptr<InputFile> WebPlatform::openForReading(const std::string& fileName) {
    return inputFileOf(openFile(fileName));
}

std::unique_ptr<OutputFile> WebPlatform::createForWriting(const std::string& fileName) {
    return functions_ ? createResolved(*functions_, fileName) : createStdFileForWriting(fileName);
}

// Created on first use and then shared, so later calls return the same object.
std::shared_ptr<ParameterService> WebPlatform::createParameterService() {
    if (!parameters_) parameters_ = std::make_shared<PageParameters>(panel_);
    return parameters_;
}

// Besides making the service once, this switches openFile and createForWriting to its names. The
// callback keeps a bare this, so it must not run after the platform is destroyed.
std::shared_ptr<HostService> WebPlatform::createHostService() {
    if (!functions_)
        functions_ = std::make_shared<TreeHostService>(tree_, [this](std::int32_t number) {
            page_execute_function(panel_, number);
        });
    return functions_;
}

// Makes a new messenger at each call, unlike the two services above; its callback also depends on
// the platform staying alive.
Object WebPlatform::createErrorMessenger() {
    return std::make_shared<ErrorMessenger>([this](const Report& r) {
        page_report(panel_, r.number, r.description.c_str(), r.source.c_str(), r.procedure.c_str(), r.firstReport,
                    reportLine(r).c_str());
    });
}

void WebPlatform::lastResort(const std::string& line) { page_last_resort(panel_, line.c_str()); }

// Belongs to no panel, so it opens the file directly and measures against the design size instead
// of a live background. A file that cannot be opened or read gives the same empty answer as one
// that is too large.
std::optional<PictureSize> decodablePicture(const std::string& fileName) {
    try {
        const std::optional<PictureSize> claimed = pictureSize(pictureHead(*openStdFileForReading(fileName)));
        const PictureSize largest{2 * pixelEdge(panel_design::Width, WebPlatform::TwipsPerPixel),
                                  2 * pixelEdge(panel_design::Height, WebPlatform::TwipsPerPixel)};
        if (withinBound(claimed, largest, 1)) return claimed;
    } catch (const Failure&) {
    }
    return std::nullopt;
}

}  // namespace sorvanel::web
