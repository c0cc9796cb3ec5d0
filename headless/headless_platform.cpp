/*
 * Stands in for the platform a panel runs on, answering from the host setup and writing what
 * happens to the effect log. Requests for a value, a file or a component first pass the fault
 * plan, so a planned failure comes before the real work. Host components wrap ordinary
 * implementations, and their calls run through one helper that logs the arguments with either the
 * result or the error number. Opened files come back in wrappers that consult the plan again on
 * later reads, writes and closes. Components and their callbacks keep a reference to the platform,
 * which must therefore outlive them.
 */
#include <cstdio>

#include "automation/failure.h"
#include "headless/headless.h"
#include "headless/picture_check.h"
#include "hosts/map_parameter_service.h"
#include "hosts/picture_header.h"
#include "hosts/tree_host_service.h"
#include "platform/std_files.h"

namespace sorvanel {
namespace {

// Records a call of a host component, with its result or its failure.
template <class F> auto recorded(HeadlessPlatform& p, const char* target, std::vector<Variant> args, F&& body) {
    Effect e{Effect::Kind::Call, target};
    e.args = std::move(args);
    try {
        // Inside the try, so that a planned fault is logged like a failure of the call itself, and
        // the body does not run.
        p.faults.check(Verb::Call, target);
        // A void call has no result to store, so returns is set only in the other branch.
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            p.log.add(std::move(e));
        } else {
            auto result = body();
            e.value = Variant(result);
            e.returns = true;
            p.log.add(std::move(e));
            return result;
        }
    } catch (const Failure& f) {
        e.failed = f.number();
        p.log.add(std::move(e));
        throw;
    }
}

// Logs the creation of a host component, or its failure, which the caller then meets.
void created(HeadlessPlatform& p, const char* component) {
    Effect e{Effect::Kind::Create, component};
    try {
        p.faults.check(Verb::Create, component);
    } catch (const Failure& f) {
        e.failed = f.number();
        p.log.add(std::move(e));
        throw;
    }
    p.log.add(std::move(e));
}

// The shared services, each call recorded and passed through the fault plan.
class HeadlessParameterService : public MapParameterService {
public:
    explicit HeadlessParameterService(HeadlessPlatform& p) : MapParameterService(p.setup.parameters), p_(p) {}
    std::int16_t SetParameter(const std::string& name, Variant& value) override {
        return recorded(p_, "ParameterService.SetParameter", {name, value},
                        [&] { return MapParameterService::SetParameter(name, value); });
    }
    Variant GetParameter(const std::string& name) override {
        return recorded(p_, "ParameterService.GetParameter", {name},
                        [&] { return MapParameterService::GetParameter(name); });
    }

private:
    HeadlessPlatform& p_;
};

class HeadlessHostService : public TreeHostService {
public:
    explicit HeadlessHostService(HeadlessPlatform& p)
        : TreeHostService(p.setup.tree, [&p](std::int32_t number) {
              // The number is noted only while the log keeps its entries, and before the outcome
              // of the call is recorded.
              if (p.log.keep) p.executed.push_back(number);
          }), p_(p) {}
    std::string ResolveFileName(const std::string& name) override {
        return recorded(p_, "HostService.ResolveFileName", {name},
                        [&] { return TreeHostService::ResolveFileName(name); });
    }
    void ExecuteFunction(std::int32_t number) override {
        recorded(p_, "HostService.ExecuteFunction", {number}, [&] { TreeHostService::ExecuteFunction(number); });
        // Reached only when the call succeeded, since recorded rethrows a failure. The call is
        // already in the log by then, so effects caused by the callback follow it.
        if (p_.onExecute) p_.onExecute(number);
    }

private:
    HeadlessPlatform& p_;
};

// Takes ErrMessage with its five arguments and CloseMe with none.
class HeadlessMessenger : public ErrorMessenger {
public:
    explicit HeadlessMessenger(HeadlessPlatform& p)
        : ErrorMessenger([&p](const Report& r) {
              if (p.log.keep) p.reports.push_back(r);
          }, [&p] { ++p.closeCalls; }), p_(p) {}
    Variant call(std::string_view method, std::span<Variant> args) override {
        // Both the name and the argument count must match. ErrMessage with four arguments gives no
        // target and fails below with MemberNotSupported, before the fault plan or the log sees
        // it.
        const char* target = method == "ErrMessage" && args.size() == 5 ? "ErrorMessenger.ErrMessage"
                             : method == "CloseMe" && args.empty()       ? "ErrorMessenger.CloseMe"
                                                                         : nullptr;
        if (!target) throw failure(err::MemberNotSupported, "ErrorMessenger");
        // Braces would make a list of two Booleans of the iterators where they are pointers.
        recorded(p_, target, std::vector<Variant>(args.begin(), args.end()), [&] { ErrorMessenger::call(method, args); });
        return {};
    }

private:
    HeadlessPlatform& p_;
};

// A file whose reads pass the fault plan.
class CheckedInputFile : public InputFile {
public:
    CheckedInputFile(std::unique_ptr<InputFile> inner, FaultPlan& faults) : inner_(std::move(inner)), faults_(faults) {}
    std::size_t read(char* buffer, std::size_t size) override {
        faults_.check(Verb::Call, "file.read");
        return inner_->read(buffer, size);
    }

private:
    std::unique_ptr<InputFile> inner_;
    FaultPlan& faults_;
};

class CheckedOutputFile : public OutputFile {
public:
    CheckedOutputFile(std::unique_ptr<OutputFile> inner, FaultPlan& faults) : inner_(std::move(inner)), faults_(faults) {}
    void write(std::string_view bytes) override {
        // Checked ahead of the inner file, so a planned fault leaves none of these bytes written.
        faults_.check(Verb::Call, "file.write");
        inner_->write(bytes);
    }
    void close() override {
        // On a planned fault the inner close is not called; the inner file then ends with this
        // wrapper, which owns it.
        faults_.check(Verb::Call, "file.close");
        inner_->close();
    }

private:
    std::unique_ptr<OutputFile> inner_;
    FaultPlan& faults_;
};

}  // namespace

HeadlessPlatform::HeadlessPlatform(HostSetup& s, EffectLog& l, FaultPlan& f) : setup(s), log(l), faults(f) {}

std::string HeadlessPlatform::executableName() {
    faults.check(Verb::Get, "App.EXEName");
    // A setup without a name makes the request fail instead of yielding an empty string.
    if (!setup.exeName) throw failure(err::InvalidCall);
    return *setup.exeName;
}

float HeadlessPlatform::twipsPerPixelX() {
    faults.check(Verb::Get, "Screen.TwipsPerPixelX");
    return setup.twipsPerPixelX;
}

float HeadlessPlatform::twipsPerPixelY() {
    faults.check(Verb::Get, "Screen.TwipsPerPixelY");
    return setup.twipsPerPixelY;
}

float HeadlessPlatform::random() {
    faults.check(Verb::Call, "Rnd");
    // The setup's numbers are used up in order, one a call, before the generator is asked. This
    // lets a run be given fixed values.
    if (nextRandom_ < setup.randoms.size()) return setup.randoms[nextRandom_++];
    // 24 random bits make every single in [0, 1) equally likely and never 1.
    return static_cast<float>(generator_() >> 8) * 0x1p-24f;
}

// No box appears and nothing waits for an answer; the text only goes to the log.
void HeadlessPlatform::messageBox(const std::string& text) {
    faults.check(Verb::Call, "MsgBox");
    Effect e{Effect::Kind::MessageBox};
    e.text = text;
    log.add(std::move(e));
}

PictureRef HeadlessPlatform::loadPicture(const std::string& fileName) {
    // Outside the try below, so a planned fault keeps its own error number and is not turned into
    // FileNotFound.
    faults.check(Verb::Call, "picture.load");
    std::unique_ptr<InputFile> file;
    std::uint64_t size = 0;
    try {
        FileDescriptor descriptor = sorvanel::openForReading(setup.tree, fileName);
        // The size has to be taken now, because the next line gives the descriptor away.
        size = fileSizeOf(descriptor);
        file = inputFileOf(std::move(descriptor));
    } catch (const Failure&) {
        // The loader knows only pictures it can read and files it cannot find.
        throw failure(err::FileNotFound);
    }
    // Only the head of the file is examined, together with the size of the whole. The picture made
    // from it holds just the file name.
    if (!isPictureFile(pictureHead(*file, BitmapHeadBytes), size)) throw failure(err::InvalidPicture);
    return std::make_shared<FilePicture>(fileName);
}

std::unique_ptr<InputFile> HeadlessPlatform::openForReading(const std::string& fileName) {
    faults.check(Verb::Call, "file.open");
    // A name the host's tree resolved must still lead into the tree when it is opened.
    return std::make_unique<CheckedInputFile>(inputFileOf(sorvanel::openForReading(setup.tree, fileName)), faults);
}

std::unique_ptr<OutputFile> HeadlessPlatform::createForWriting(const std::string& fileName) {
    faults.check(Verb::Call, "file.create");
    // A name the host's tree resolved must still lead into the tree when it is written.
    return std::make_unique<CheckedOutputFile>(sorvanel::createForWriting(setup.tree, fileName), faults);
}

std::shared_ptr<ParameterService> HeadlessPlatform::createParameterService() {
    created(*this, "ParameterService");
    return std::make_shared<HeadlessParameterService>(*this);
}

std::shared_ptr<HostService> HeadlessPlatform::createHostService() {
    created(*this, "HostService");
    return std::make_shared<HeadlessHostService>(*this);
}

Object HeadlessPlatform::createErrorMessenger() {
    created(*this, "ErrorMessenger");
    return std::make_shared<HeadlessMessenger>(*this);
}

// Does not consult the fault plan, so the line is logged even when other calls are set to fail.
void HeadlessPlatform::lastResort(const std::string& line) {
    Effect e{Effect::Kind::LastResort};
    e.text = line;
    log.add(std::move(e));
}

}  // namespace sorvanel
