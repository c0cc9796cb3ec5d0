#pragma once

#include <cstdint>
#include <functional>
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

private:
    const std::optional<FileTree>& tree_;
    Execute execute_;
};

}  // namespace sorvanel
