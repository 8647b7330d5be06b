// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tazek::Lbx {

// Writes a whole file so that a failure, or an interruption, leaves what was at the path before.
//
// - A new file or a regular one is written to a temporary file without a name (O_TMPFILE) that
//   gets one only when it is complete, and then replaces the target in one rename. Where the file
//   system has no such files, a named temporary file is used, which SIGINT, SIGTERM and SIGHUP
//   remove before they end the program. The replaced file's owner and mode are kept.
// - A symbolic link is followed: the file it points to is written and the link stays. A dangling
//   link is refused, since following it would create a file somewhere the user never named.
// - A file with more hard links is written in place, so that every link keeps seeing it; the space
//   is reserved first, and interruptions wait until the write is done.
// - A character device or a pipe is written directly; a pipe nobody reads is refused, so is every
//   other kind of file, a read-only file, and one the user may not write.
class OutputFile
{
public:
    // The message is the cause alone ("permission denied", "is a directory", ...), for the
    // caller to put after its own words about the path.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static void write(const std::string& path, const char* data, size_t size);

    // While one lives, in any thread, a new file skips its own flush to disk; a file that replaces
    // another keeps it. For a folder of many fresh files, which sync() makes durable together.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Flushes what was written to the file system that holds `folder`.
    static void sync(const std::string& folder);
};

} // namespace tazek::Lbx
