// The helpers' loop, and handing out one run's jobs.
#include "platform/cairo/BandWorkers.h"

#include <algorithm>

namespace platform::cairo {

// hardware_concurrency may return 0 when it cannot tell. The cast to int comes before the
// subtraction, so that becomes -1 and clamps to 0 helpers; 8 processors give 7, clamped to 3.
int BandWorkers::available()
{
    // Asked once: the system reads it from a file each time.
    static const int helpers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3);
    return helpers;
}

BandWorkers& BandWorkers::shared()
{
    static BandWorkers workers(available());
    return workers;
}

BandWorkers::BandWorkers(int helpers)
{
    for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { serve(); });
}

BandWorkers::~BandWorkers()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void BandWorkers::drain(const std::function<void(int)>& job, int count)
{
    // fetch_add hands each index to one thread. With count 3 and two threads, each also draws one
    // index past the end, which stops it, and next_ ends at 5.
    for (int i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) job(i);
}

void BandWorkers::run(int count, const std::function<void(int)>& job, int helping)
{
    helping = std::min(helping, helpers());
    std::unique_lock lock(mutex_);
    if (running_ || helping <= 0) {
        lock.unlock();
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    running_ = true;
    job_ = &job;
    count_ = count;
    next_.store(0);
    ++generation_;
    lock.unlock();
    for (int i = 0; i < helping; ++i) wake_.notify_one();
    drain(job, count);
    lock.lock();
    // Every job is taken; helpers that wake from now on find nothing to do.
    job_ = nullptr;
    count_ = 0;
    // The job belongs to the caller and the next run resets next_, so running_ stays set until the
    // last helper has stopped draining.
    done_.wait(lock, [this] { return active_ == 0; });
    running_ = false;
}

void BandWorkers::serve()
{
    std::unique_lock lock(mutex_);
    std::uint64_t seen = generation_;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        if (job_ == nullptr) continue;
        const std::function<void(int)>& job = *job_;
        const int count = count_;
        // Counted under the same lock that read job_, so run cannot overlook this helper when it
        // waits for active_ to reach 0.
        ++active_;
        lock.unlock();
        drain(job, count);
        lock.lock();
        if (--active_ == 0) done_.notify_all();
    }
}

}  // namespace platform::cairo
