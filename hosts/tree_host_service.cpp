/*
 * Sends names and opens through the file tree the service refers to and function numbers to its
 * callback; openResolved and createResolved choose between that path and a plain file open by the
 * service's dynamic type.
 */
#include "hosts/tree_host_service.h"

#include "automation/failure.h"

namespace sorvanel {

void TreeHostService::ExecuteFunction(std::int32_t number) {
    if (execute_) execute_(number);
}

std::string TreeHostService::ResolveFileName(const std::string& name) {
    // The reference is looked at on each call, so a tree taken away after construction makes the
    // next lookup throw.
    if (!tree_) throw failure(err::FileNotFound, "HostService");
    return tree_->resolve(name);
}

FileDescriptor TreeHostService::openForReading(const std::string& fullName) const {
    return sorvanel::openForReading(tree_, fullName);
}

std::unique_ptr<OutputFile> TreeHostService::createForWriting(const std::string& fullName) const {
    return sorvanel::createForWriting(tree_, fullName);
}

FileDescriptor openResolved(HostService& service, const std::string& fullName) {
    if (const auto* tree = dynamic_cast<const TreeHostService*>(&service)) return tree->openForReading(fullName);
    return openRegularFile(fullName);
}

std::unique_ptr<OutputFile> createResolved(HostService& service, const std::string& fullName) {
    if (const auto* tree = dynamic_cast<const TreeHostService*>(&service)) return tree->createForWriting(fullName);
    return createStdFileForWriting(fullName);
}

}  // namespace sorvanel
