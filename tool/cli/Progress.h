// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Jobs.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

namespace tazek::Tool {

// Shows the progress of jobs on stderr: a bar with entries done, rate and time left on a terminal,
// one plain line per finished job elsewhere, nothing when quiet. Ctrl+C cancels them.
class Progress
{
public:
    explicit Progress(bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The flag that Ctrl+C sets, for the jobs to watch.
    static const std::atomic<bool>* cancel();
    Jobs::Listener listener();
    // Ends the bar's line.
    void finish();

    // "entries, files, bytes, time", and how many failed.
    static std::string summary(const std::string& verb, const Jobs& jobs);

private:
    void show(const Jobs& jobs, const std::string& finished);

    bool quiet_;
    bool terminal_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point shown_;
};

} // namespace tazek::Tool
