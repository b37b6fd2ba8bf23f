// A few threads that draw a large frame's bands beside the caller, inside EndDraw: the bands are
// independent, so they go to whichever thread is free. The game itself stays single-threaded;
// between frames the helpers wait without using the processor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::cairo {

class BandWorkers {
public:
    // The process's helpers: one fewer than the processors, at most three, made the first time
    // they are asked for.
    static BandWorkers& shared();
    // How many the process's helpers are (or will be), without making them.
    static int available();

    explicit BandWorkers(int helpers);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int helpers() const { return static_cast<int>(threads_.size()); }
    // Calls job(i) once for every i in [0, count), on the caller and up to `helping` helpers;
    // returns when all are done. A call made while another runs does its jobs alone.
    void run(int count, const std::function<void(int)>& job, int helping);

private:
    void serve();
    void drain(const std::function<void(int)>& job, int count);

    std::mutex mutex_;
    std::condition_variable wake_;  // a run began, or the helpers are to stop
    std::condition_variable done_;  // a helper left the run
    std::uint64_t generation_ = 0;  // runs begun
    const std::function<void(int)>* job_ = nullptr;  // the run's jobs while it hands them out
    int count_ = 0;
    int active_ = 0;  // helpers working on the run
    bool running_ = false;
    bool stopping_ = false;
    std::atomic<int> next_{0};  // the next job to take
    std::vector<std::thread> threads_;
};

}  // namespace platform::cairo
