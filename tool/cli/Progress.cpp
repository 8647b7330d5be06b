// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/Progress.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace tazek::Tool {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onInterrupt(int)
{
    stopRequested = 1;
}

// The cores this process may run on, which taskset or a container may limit below the machine's.
size_t cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<size_t>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

Progress::Progress(uint64_t entries, bool quiet)
    : total_(entries), quiet_(quiet), terminal_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now())
{
    stopRequested = 0;
    std::signal(SIGINT, onInterrupt);
}

Progress::~Progress()
{
    std::signal(SIGINT, SIG_DFL);
}

bool Progress::interrupted()
{
    return stopRequested != 0;
}

void Progress::run(size_t count, const std::function<std::string(size_t)>& name, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k = next++; k < count && !interrupted(); k = next++) {
            try {
                job(k);
                show(name(k));
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(mutex_);
                failures_.push_back(name(k) + ": " + e.what());
            }
        }
    };
    const size_t threads = std::max<size_t>(1, std::min<size_t>(cores(), count));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool)
        thread.join();
    if (!quiet_ && terminal_)
        std::fputs("\n", stderr);
}

void Progress::entryDone()
{
    ++entries_;
    if (terminal_)
        show("");
}

void Progress::fileWritten(uint64_t bytes)
{
    ++files_;
    bytes_ += bytes;
}

void Progress::show(const std::string& finished)
{
    if (quiet_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    const uint64_t done = entries_;
    if (!terminal_) {
        if (!finished.empty())
            std::fprintf(stderr, "%s done (%llu/%llu entries)\n", finished.c_str(), (unsigned long long)done,
                         (unsigned long long)total_);
        return;
    }
    // A terminal redraws one line, at most ten times a second.
    if (finished.empty() && done < total_ && seconds(now - shown_) < 0.1)
        return;
    shown_ = now;
    const double elapsed = std::max(seconds(now - start_), 1e-3);
    const double rate = static_cast<double>(done) / elapsed;
    const double left = rate > 0 ? static_cast<double>(total_ - std::min(done, total_)) / rate : 0;
    const unsigned width = 30;
    const auto filled = static_cast<unsigned>(total_ ? width * std::min(done, total_) / total_ : width);
    std::string bar(filled, '#');
    bar.resize(width, '-');
    std::fprintf(stderr, "\r[%s] %llu/%llu entries  %s/s  %ss left ", bar.c_str(), (unsigned long long)done,
                 (unsigned long long)total_, fixed(rate, 0).c_str(), fixed(left, 1).c_str());
    std::fflush(stderr);
}

std::string Progress::summary(const std::string& verb) const
{
    std::string text = verb + " " + std::to_string(entries_) + " entries into " + std::to_string(files_) + " files, " +
                       std::to_string(bytes_) + " bytes, in " +
                       fixed(seconds(std::chrono::steady_clock::now() - start_), 2) + " s";
    if (interrupted())
        text += "; interrupted";
    if (!failures_.empty()) {
        text += "; " + std::to_string(failures_.size()) + " failed:";
        for (const std::string& failure : failures_)
            text += "\n  " + failure;
    }
    return text;
}

} // namespace tazek::Tool
