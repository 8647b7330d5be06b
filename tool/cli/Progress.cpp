// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/Progress.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace tazek::Tool {

namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> stopRequested{false};
// Fails the build rather than letting a lock-based atomic be touched from inside the SIGINT
// handler.
static_assert(std::atomic<bool>::is_always_lock_free);

// Only stores the flag; the jobs learn of Ctrl+C by reading it through cancel(), not from the
// handler.
extern "C" void onInterrupt(int)
{
    stopRequested = true;
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

// Whether stderr is a terminal is decided once, here. The flag is cleared so that a Ctrl+C from an
// earlier run does not cancel the new jobs at once.
Progress::Progress(bool quiet) : quiet_(quiet), terminal_(isatty(STDERR_FILENO) != 0)
{
    stopRequested = false;
    std::signal(SIGINT, onInterrupt);
}

Progress::~Progress()
{
    // Restores the default, so that a Ctrl+C after this object is gone ends the program again.
    std::signal(SIGINT, SIG_DFL);
}

const std::atomic<bool>* Progress::cancel()
{
    return &stopRequested;
}

Jobs::Listener Progress::listener()
{
    // The listener captures this, so it must not be called after the Progress is destroyed.
    return [this](const Jobs& jobs, const std::string& finished) { show(jobs, finished); };
}

void Progress::finish()
{
    if (!quiet_ && terminal_)
        std::fputs("\n", stderr);
}

void Progress::show(const Jobs& jobs, const std::string& finished)
{
    if (quiet_ || (!terminal_ && finished.empty()))
        return;
    // Keeps concurrent calls from interleaving their output or racing on shown_.
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    const uint64_t done = jobs.entries();
    const uint64_t total = jobs.total();
    if (!terminal_) {
        std::fprintf(stderr, "%s done (%llu/%llu entries)\n", finished.c_str(), (unsigned long long)done,
                     (unsigned long long)total);
        return;
    }
    // A terminal redraws one line, at most ten times a second.
    if (finished.empty() && done < total && std::chrono::duration<double>(now - shown_).count() < 0.1)
        return;
    shown_ = now;
    // Clamped to a millisecond so that the rate below never divides by zero.
    const double elapsed = std::max(jobs.seconds(), 1e-3);
    const double rate = static_cast<double>(done) / elapsed;
    // done is clamped to total so that the subtraction cannot wrap. For example, 300 of 1000
    // entries in 3 s gives 100/s and 7.0 s left.
    const double left = rate > 0 ? static_cast<double>(total - std::min(done, total)) / rate : 0;
    const unsigned width = 30;
    // For example, 300 of 1000 fills 30*300/1000 = 9 cells, and a total of zero shows a full bar.
    const auto filled = static_cast<unsigned>(total ? width * std::min(done, total) / total : width);
    std::string bar(filled, '#');
    bar.resize(width, '-');
    // \r draws over the previous bar, and the trailing space covers a character left over when the
    // line gets shorter.
    std::fprintf(stderr, "\r[%s] %llu/%llu entries  %s/s  %ss left ", bar.c_str(), (unsigned long long)done,
                 (unsigned long long)total, fixed(rate, 0).c_str(), fixed(left, 1).c_str());
    std::fflush(stderr);
}

std::string Progress::summary(const std::string& verb, const Jobs& jobs)
{
    std::string text = verb + " " + std::to_string(jobs.entries()) + " entries into " + std::to_string(jobs.files()) +
                       " files, " + std::to_string(jobs.bytes()) + " bytes, in " + fixed(jobs.seconds(), 2) + " s";
    if (jobs.cancelled())
        text += "; interrupted";
    if (!jobs.failures().empty())
        text += "; " + std::to_string(jobs.failures().size()) + " failed";
    return text;
}

} // namespace tazek::Tool
