// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/CodePage.h"
#include "forms/PoFile.h"
#include "forms/TranslationCheck.h"
#include "lbx/File.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tazek::Tool {

// The strings of a game's text entries out to PO files and back. A string is found again by its
// context "ARCHIVE.LBX:entry:record:string", string counting the strings of its record from 0.
// The first font entry of FONTS.LBX beside the archives measures widths and finds missing glyphs.
class Translation
{
public:
    struct Place
    {
        std::string archive;
        unsigned int entry = 0;
        unsigned int record = 0;
        unsigned int string = 0;
    };
    struct Result
    {
        std::vector<TranslationCheck::Problem> problems;
        unsigned int changed = 0;
        // The archives written, or that an import would write.
        std::vector<std::string> archives;
    };

    // `game` is the game's folder or one archive; throws when it holds no archive.
    explicit Translation(const std::string& game);
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    // One PO file per archive that has text entries, by the archive's file name.
    std::vector<std::pair<std::string, PoFile>> exportPo(const CodePage& codePage, unsigned int style);
    // The translated entries of `files` (neither empty nor fuzzy) against the archives: every problem
    // and what would change. `paths` name the files in messages.
    Result check(const std::vector<PoFile>& files, const std::vector<std::string>& paths, unsigned int style);
    // Checks, and when no error is found writes every changed archive in place; otherwise writes nothing.
    // Given one archive, the strings of other archives are passed over.
    Result import(const std::vector<PoFile>& files, const std::vector<std::string>& paths, unsigned int style);

    static QString context(const Place& place);
    static bool parseContext(const QString& context, Place* place);
    // A PO file holding `entries`, titled `title`, for strings in `codePage`.
    static PoFile poFile(const std::string& title, const CodePage& codePage, std::vector<PoFile::Entry> entries);
    // The code page a PO file records; throws, naming `path`, when it has none.
    static CodePage codePageOf(const PoFile& file, const std::string& path);

private:
    using Strings = std::map<unsigned int, std::vector<std::string>>;

    Lbx::File& archive(const std::string& name);
    const Lbx::Content::Font* font();
    void checkEntry(const PoFile::Entry& entry, const TranslationCheck& checker, Result& result);

    // Paths by upper-case file name.
    std::map<std::string, std::string> paths_;
    std::map<std::string, std::unique_ptr<Lbx::File>> files_;
    // The game was given as one archive.
    bool single_ = false;
    std::string fontsPath_;
    std::unique_ptr<Lbx::File> fonts_;
    const Lbx::Content::Font* font_ = nullptr;
    bool fontSought_ = false;
    // The edited strings of every text entry touched, by archive and entry.
    std::map<std::string, Strings> edits_;
};

} // namespace tazek::Tool
