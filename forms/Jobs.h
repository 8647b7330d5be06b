// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tazek::Tool {

// Runs independent jobs on every core the process may use and counts the entries and files they
// make. It prints nothing: a listener hears of each finished job and entry, and a cancel flag,
// which a signal handler may set, stops handing out jobs; each running job sees cancelled() and
// cleans up after itself.
class Jobs
{
public:
    // Called from the workers: `finished` names a finished job, or is empty after an entry.
    using Listener = std::function<void(const Jobs& jobs, const std::string& finished)>;

    explicit Jobs(uint64_t entries, const std::atomic<bool>* cancel = nullptr, Listener listener = {});
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // Calls `job(k)` for k below `count`; a job's exception is recorded as a failure under its
    // name, and the others go on.
    void run(size_t count, const std::function<std::string(size_t)>& name, const std::function<void(size_t)>& job);

    // Calls `job(k)` for k below `count` on every core, and once all are done rethrows the
    // exception of the lowest k that threw: for work that is all or nothing.
    static void each(size_t count, const std::function<void(size_t)>& job);
    // Records a failure that belongs to no single job.
    void fail(const std::string& why);
    void entryDone();
    void fileWritten(uint64_t bytes);
    bool cancelled() const;
    // Whether a job failed or the work was cancelled.
    bool failed() const { return cancelled() || !failures_.empty(); }

    uint64_t total() const { return total_; }
    uint64_t entries() const { return entries_; }
    uint64_t files() const { return files_; }
    uint64_t bytes() const { return bytes_; }
    double seconds() const;
    const std::vector<std::string>& failures() const { return failures_; }

    // The cores this process may run on, which taskset or a container may limit below the machine's.
    static size_t cores();

private:
    uint64_t total_;
    const std::atomic<bool>* cancel_;
    Listener listener_;
    std::chrono::steady_clock::time_point start_;
    std::atomic<uint64_t> entries_{0};
    std::atomic<uint64_t> files_{0};
    std::atomic<uint64_t> bytes_{0};
    std::mutex mutex_;
    std::vector<std::string> failures_;
};

} // namespace tazek::Tool
