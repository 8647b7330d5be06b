// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/InstallationCommands.h"

#include "forms/Export.h"
#include "forms/Jobs.h"
#include "forms/Rebuild.h"
#include "tool/cli/Args.h"
#include "tool/cli/Progress.h"

#include <stdexcept>

namespace tazek::Tool {

namespace {

// Bundles the export options with the quiet switch, which only the progress display and summary
// use.
struct ExportArgs
{
    Export::Options options;
    bool quiet = false;
};

// Reads words until "-o", "--out" or the end of the arguments. Any other word is an error, and a
// repeated word just sets its flag again.
ExportArgs parseExportOptions()
{
    ExportArgs parsed;
    for (; argLeft() && arg[ac] != "-o" && arg[ac] != "--out"; ++ac) {
        if (arg[ac] == "-f" || arg[ac] == "--frames")
            parsed.options.frames = true;
        else if (arg[ac] == "-ag" || arg[ac] == "--as-game")
            parsed.options.asGame = true;
        else if (arg[ac] == "-q" || arg[ac] == "--quiet")
            parsed.quiet = true;
        else
            error("--frames, --as-game, --quiet or -o");
    }
    return parsed;
}

bool parseQuiet()
{
    if (argLeft() && (arg[ac] == "-q" || arg[ac] == "--quiet")) {
        ++ac;
        return true;
    }
    return false;
}

// The summary goes to stderr, as the bar does, unless quiet; a failed or interrupted run says it
// before the error, whose first line names the first cause and the next lines the others.
std::string finish(const std::string& verb, const Jobs& jobs, bool quiet)
{
    // A failed run prints its summary even when quiet, so the counts always come before the error.
    if (!quiet || jobs.failed())
        note(Progress::summary(verb, jobs));
    // The failures are joined into one message. The first has no prefix and each later one starts
    // a line with "error: ". For example, failures a, b and c become "a\nerror: b\nerror: c".
    if (!jobs.failures().empty()) {
        std::string causes = jobs.failures().front();
        for (size_t k = 1; k < jobs.failures().size(); ++k)
            causes += "\nerror: " + jobs.failures()[k];
        throw std::runtime_error(causes);
    }
    // Cancellation is checked only after failures, so an interrupted run that also had failures
    // reports the failures.
    if (jobs.cancelled())
        throw std::runtime_error("interrupted");
    return "";
}

} // namespace

// Flow: source path, options, output path, archive discovery, then a Jobs sized by every entry in
// those archives, with the cancel hook and progress listener. The run fills jobs, which finish
// turns into output or an exception.
std::string exportAll()
{
    if (!argLeft())
        error("path to lbx file or installation folder");
    const std::string source = arg[ac++];
    const ExportArgs parsed = parseExportOptions();
    const std::string out = parseOutpath();
    const std::vector<std::string> archives = Export::archivesAt(source);
    Progress progress(parsed.quiet);
    Jobs jobs(Export::entriesIn(archives), Progress::cancel(), progress.listener());
    Export::run(archives, out, parsed.options, jobs);
    // The bar is closed before the summary is noted, so the two do not interleave.
    progress.finish();
    return finish("exported", jobs, parsed.quiet);
}

// Mirrors exportAll: an exported folder is read into entries, and those entries size the Jobs that
// Rebuild::run reports into.
std::string rebuild()
{
    if (!argLeft())
        error("path to an exported folder");
    const std::string from = arg[ac++];
    const bool quiet = parseQuiet();
    const std::string out = parseOutpath();
    const Rebuild::Exported exported = Rebuild::read(from);
    Progress progress(quiet);
    Jobs jobs(exported.entries, Progress::cancel(), progress.listener());
    Rebuild::run(exported, out, jobs);
    progress.finish();
    return finish("rebuilt", jobs, quiet);
}

} // namespace tazek::Tool
