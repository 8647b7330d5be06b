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

// Runs independent jobs on every core and reports on stderr: a bar with entries done, rate and
// time left on a terminal, one plain line per finished job elsewhere, nothing when quiet. Ctrl+C
// stops handing out jobs; each running job sees interrupted() and cleans up after itself.
class Progress
{
public:
    Progress(uint64_t entries, bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Calls `job(k)` for k below `count` on a pool of threads; a job's exception is recorded as
    // a failure under its name, and the others go on.
    void run(size_t count, const std::function<std::string(size_t)>& name, const std::function<void(size_t)>& job);

    void entryDone();
    void fileWritten(uint64_t bytes);
    static bool interrupted();

    // "entries, files, bytes, time" and every failure, one per line.
    std::string summary(const std::string& verb) const;
    const std::vector<std::string>& failures() const { return failures_; }

private:
    void show(const std::string& finished);

    uint64_t total_;
    bool quiet_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    std::atomic<uint64_t> entries_{0};
    std::atomic<uint64_t> files_{0};
    std::atomic<uint64_t> bytes_{0};
    std::mutex mutex_;
    std::vector<std::string> failures_;
    std::chrono::steady_clock::time_point shown_;
};

} // namespace tazek::Tool
