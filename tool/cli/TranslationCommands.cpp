// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/TranslationCommands.h"

#include "forms/Translation.h"
#include "lbx/Font.h"
#include "tool/cli/Args.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;

// The style widths are measured in unless --style gives another.
constexpr unsigned int defaultStyle = 2;

struct Options
{
    std::string codePage = "1252";
    unsigned int style = defaultStyle;
    bool json = false;
};

// Takes the option at the cursor into `options`; false when none is there.
bool parseOption(Options& options, bool encoding, bool json)
{
    if (!argLeft())
        return false;
    const std::string& option = arg[ac];
    if (encoding && (option == "--encoding" || option == "-e")) {
        oc = ac++;
        if (!nonOptionLeft())
            error("code page: 1250, 1251, 1252, 437 or 850");
        options.codePage = arg[ac++];
    } else if (option == "--style" || option == "-s") {
        oc = ac++;
        options.style = parseIndex("font style, 0 to 5", Content::Font::STYLES);
    } else if (json && option == "--json") {
        ++ac;
        options.json = true;
    } else {
        return false;
    }
    return true;
}

// One or more PO files, then the game; options may follow.
std::vector<std::string> parsePoFiles(std::string* game)
{
    std::vector<std::string> paths;
    while (nonOptionLeft())
        paths.push_back(arg[ac++]);
    if (paths.size() < 2)
        error(paths.empty() ? "PO file" : "game folder or lbx file after the PO files");
    *game = paths.back();
    paths.pop_back();
    return paths;
}

std::vector<PoFile> readPoFiles(const std::vector<std::string>& paths)
{
    std::vector<PoFile> files;
    for (const std::string& path : paths)
        files.push_back(PoFile::read(path));
    return files;
}

std::string poName(const std::string& archive)
{
    return QFileInfo(QString::fromStdString(archive)).completeBaseName().toStdString() + ".po";
}

std::string written(unsigned int strings, size_t files, const std::string& path)
{
    return std::to_string(strings) + " strings in " + std::to_string(files) + (files == 1 ? " file" : " files") +
           " written to '" + path + "'";
}

std::string problemText(const std::vector<TranslationCheck::Problem>& problems, bool json)
{
    return json ? TranslationCheck::json(problems).toStdString() : TranslationCheck::report(problems);
}

} // namespace

std::string exportPo()
{
    if (!nonOptionLeft())
        error("game folder or lbx file");
    const std::string game = arg[ac++];
    Options options;
    while (parseOption(options, true, false)) {
    }
    const std::string out = parseOutpath();
    const CodePage codePage(options.codePage);
    Translation translation(game);
    std::vector<std::pair<std::string, PoFile>> files = translation.exportPo(codePage, options.style);
    if (files.empty())
        throw std::runtime_error("'" + game + "' holds no text entries");
    unsigned int strings = 0;
    for (const auto& file : files)
        strings += static_cast<unsigned int>(file.second.entries.size());
    if (QString::fromStdString(out).endsWith(".po", Qt::CaseInsensitive)) {
        std::vector<PoFile::Entry> all;
        for (auto& file : files)
            all.insert(all.end(), file.second.entries.begin(), file.second.entries.end());
        const std::string title = QFileInfo(QString::fromStdString(game)).fileName().toStdString();
        Translation::poFile(title, codePage, std::move(all)).write(out);
        return written(strings, 1, out);
    }
    if (!QDir().mkpath(QString::fromStdString(out)))
        throw std::runtime_error("could not make the folder '" + out + "'");
    for (const auto& [archive, file] : files)
        file.write(out + "/" + poName(archive));
    return written(strings, files.size(), out);
}

std::string importPo()
{
    std::string game;
    const std::vector<std::string> paths = parsePoFiles(&game);
    Options options;
    while (parseOption(options, false, false)) {
    }
    parseEnd();
    Translation translation(game);
    const Translation::Result result = translation.import(readPoFiles(paths), paths, options.style);
    const std::string report = TranslationCheck::report(result.problems);
    if (TranslationCheck::hasErrors(result.problems))
        throw std::runtime_error("nothing written; the translation does not fit the game:\n" + report);
    std::string text = report.empty() ? "" : report + "\n";
    if (result.changed == 0)
        return text + "nothing changed";
    return text + std::to_string(result.changed) + " strings changed in " + std::to_string(result.archives.size()) +
           (result.archives.size() == 1 ? " archive" : " archives");
}

std::string checkPo()
{
    std::string game;
    const std::vector<std::string> paths = parsePoFiles(&game);
    Options options;
    while (parseOption(options, false, true)) {
    }
    parseEnd();
    Translation translation(game);
    const Translation::Result result = translation.check(readPoFiles(paths), paths, options.style);
    const size_t errors = static_cast<size_t>(
        std::count_if(result.problems.begin(), result.problems.end(), [](const auto& p) { return p.error; }));
    if (errors == 0)
        return result.problems.empty() && !options.json ? "no problems found"
                                                        : problemText(result.problems, options.json);
    std::cout << problemText(result.problems, options.json) << '\n' << std::flush;
    throw std::runtime_error(std::to_string(errors) + (errors == 1 ? " error stops" : " errors stop") +
                             " an import of this translation");
}

} // namespace tazek::Tool
