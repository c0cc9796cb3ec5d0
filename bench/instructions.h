#pragma once

#include <cstdint>
#include <optional>

namespace sorvanel::bench {

// The instructions the calling thread runs in user space, by the processor's own counter.
// Where the machine offers none (a virtual machine without one, perf_event_paranoid
// above 2), the counter is not available and counts nothing.
class InstructionCounter {
public:
    InstructionCounter();
    ~InstructionCounter();
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool available() const { return fd_ >= 0; }
    // Counts from zero.
    void start();
    // What was counted since start; nothing where the counter is not available.
    std::optional<std::uint64_t> stop();

private:
    int fd_ = -1;
};

}  // namespace sorvanel::bench
