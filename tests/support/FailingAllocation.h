// Memory that runs out on a test's word: while a FailingAllocations lives, the allocations it names
// fail as they do when memory is exhausted (std::bad_alloc, or null from the nothrow forms).
#pragma once

namespace testalloc {

enum class Failing {
    Next,    // the next allocation of any kind, once
    Arrays,  // every array allocation (new[])
};

class FailingAllocations {
public:
    explicit FailingAllocations(Failing which);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace testalloc
