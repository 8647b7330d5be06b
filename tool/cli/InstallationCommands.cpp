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

struct ExportArgs
{
    Export::Options options;
    bool quiet = false;
};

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

// The summary, or for a failed or interrupted run an error that starts with it.
std::string finish(const std::string& verb, const Jobs& jobs, bool quiet)
{
    const std::string summary = Progress::summary(verb, jobs);
    if (jobs.failed())
        throw std::runtime_error(summary);
    return quiet ? "" : summary;
}

} // namespace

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
    progress.finish();
    return finish("exported", jobs, parsed.quiet);
}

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
