#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/services.h"
#include "hosts/file_tree.h"

namespace sorvanel {

// The host's file and function service: names resolve into the host's file tree, which
// the host may set or take away while the service lives; functions go to the host.
class TreeHostService : public HostService {
public:
    using Execute = std::function<void(std::int32_t number)>;

    TreeHostService(const std::optional<FileTree>& tree, Execute execute)
        : tree_(tree), execute_(std::move(execute)) {}

    void ExecuteFunction(std::int32_t number) override;
    // Without a tree every name fails as a file that is not there.
    std::string ResolveFileName(const std::string& name) override;

    // Opens a full name for reading; a name in the tree the host has now is checked again
    // at its open and must still lead into the tree (see sorvanel::openForReading).
    FileDescriptor openForReading(const std::string& fullName) const;
    // Creates one for writing, by the same rule (see sorvanel::createForWriting).
    std::unique_ptr<OutputFile> createForWriting(const std::string& fullName) const;

private:
    const std::optional<FileTree>& tree_;
    Execute execute_;
};

// Opens a full name that service resolved, for reading: through its tree when it is a
// TreeHostService, so that the file cannot have left the tree since; as it is otherwise.
FileDescriptor openResolved(HostService& service, const std::string& fullName);
// And creates one for writing.
std::unique_ptr<OutputFile> createResolved(HostService& service, const std::string& fullName);

}  // namespace sorvanel
