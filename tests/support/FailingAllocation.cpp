// The program's allocation functions, with the switch that FailingAllocations sets.
#include "tests/support/FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The replaced global new and delete forms all go through malloc and free, and two atomic flags
// decide whether an allocation fails. A FailingAllocations raises one flag and its destructor
// lowers both, so objects that overlap share one state: the first to end also switches failures
// off for the other.
std::atomic<bool> failNext = false;
std::atomic<bool> failArrays = false;

void* allocate(std::size_t size, bool array)
{
    // exchange clears failNext as it reads it, so one allocation alone takes the failure, even
    // among threads.
    if (failNext.exchange(false) || (array && failArrays)) return nullptr;
    // malloc(0) may return null, which allocateOrThrow would report as exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size, bool array)
{
    if (void* memory = allocate(size, array)) return memory;
    throw std::bad_alloc();
}

}  // namespace

namespace testalloc {

FailingAllocations::FailingAllocations(Failing which)
{
    (which == Failing::Next ? failNext : failArrays) = true;
}

FailingAllocations::~FailingAllocations()
{
    failNext = false;
    failArrays = false;
}

}  // namespace testalloc

void* operator new(std::size_t size) { return allocateOrThrow(size, false); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
