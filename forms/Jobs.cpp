// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Jobs.h"

#include <algorithm>
#include <exception>
#include <sched.h>
#include <thread>

namespace tazek::Tool {

// start_ is taken here, so seconds() counts from construction, not from the first run().
Jobs::Jobs(uint64_t entries, const std::atomic<bool>* cancel, Listener listener)
    : total_(entries), cancel_(cancel), listener_(std::move(listener)), start_(std::chrono::steady_clock::now())
{
}

size_t Jobs::cores()
{
    // With pid 0, this asks for the calling thread's affinity mask. If that fails,
    // hardware_concurrency may return 0, and run() still uses at least one thread.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<size_t>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

void Jobs::run(size_t count, const std::function<std::string(size_t)>& name, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    // All workers share `next`. Each increment hands out a distinct k, so each job runs at most
    // once. Cancellation is checked only before a job starts, and the listener may be called from
    // several threads at once.
    auto worker = [&] {
        for (size_t k = next++; k < count && !cancelled(); k = next++) {
            try {
                job(k);
                if (listener_)
                    listener_(*this, name(k));
            } catch (const std::exception& e) {
                fail(name(k) + ": " + e.what());
            }
        }
    };
    // The calling thread is one of the workers, so threads − 1 are spawned. With count 0, none are
    // spawned and the loop exits at once.
    const size_t threads = std::max<size_t>(1, std::min<size_t>(cores(), count));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool)
        thread.join();
}

void Jobs::each(size_t count, const std::function<void(size_t)>& job)
{
    // Its own counter, with no cancel flag and no listener. Each job's exception is kept in its
    // own slot, so run() never records a failure.
    Jobs jobs(0);
    std::vector<std::exception_ptr> errors(count);
    jobs.run(
        count, [](size_t) { return std::string(); },
        [&](size_t k) {
            try {
                job(k);
            } catch (...) {
                errors[k] = std::current_exception();
            }
        });
    // The slots are scanned in order of k, so the lowest k that threw is rethrown, and only once
    // every job has ended.
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

void Jobs::fail(const std::string& why)
{
    // Workers may fail at the same time, so failures_ is appended to under the mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back(why);
}

void Jobs::entryDone()
{
    ++entries_;
    if (listener_)
        listener_(*this, "");
}

void Jobs::fileWritten(uint64_t bytes)
{
    ++files_;
    bytes_ += bytes;
}

bool Jobs::cancelled() const
{
    return cancel_ && cancel_->load();
}

double Jobs::seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

} // namespace tazek::Tool
