// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/SoundCommands.h"

#include "config/Helpers.h"
#include "lbx/Content.h"
#include "lbx/File.h"
#include "lbx/Sound.h"
#include "lbx/SoundNames.h"
#include "tool/cli/Args.h"
#include "tool/cli/Editing.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;

// The stem of the archive path, such as "SOUND" for a path ending in SOUND.LBX, or "sound" when
// the stem is empty.
std::string baseName(const std::string& path)
{
    std::string name = std::filesystem::path(path).stem().string();
    return name.empty() ? "sound" : name;
}

// SOUND.LBX's name for entry `index` where it has one and no earlier entry took it, else the
// archive's base name and the index.
std::string fileName(const std::string& base, const Lbx::SoundNames& names, unsigned int index,
                     std::set<std::string>& taken)
{
    // For example, entry 3 of archive SOUND becomes SOUND_3.wav when it has no name or an earlier
    // entry already took its name.
    std::string name = names.fileName(index);
    if (name.empty() || taken.count(name))
        name = base + "_" + std::to_string(index);
    taken.insert(name);
    return name + ".wav";
}

} // namespace

std::string extractSound()
{
    std::unique_ptr<Lbx::File> file(parseLbx());
    // A non-option argument after the archive is taken as one sound's index, and the output then
    // names that single file. Without it, the output is a folder for every sound.
    const bool one = nonOptionLeft();
    const uint32_t index = one ? parseSize("sound index or output") : 0;
    const std::string path = parseOutpath();
    if (one) {
        const Content* content = Editing::entryAt(*file, index);
        content->sound();
        content->write(path);
        return "";
    }
    const Lbx::SoundNames names(*file);
    const std::string base = baseName(file->path());
    std::set<std::string> taken;
    std::error_code failure;
    // The error_code form reports a failure instead of throwing a filesystem error, and a folder
    // that already exists is no failure.
    std::filesystem::create_directories(path, failure);
    if (failure)
        throw std::runtime_error("could not create the folder '" + path + "'");
    unsigned int written = 0;
    // Entries that are not sounds are skipped, but names keep the archive index, so the numbers
    // may have gaps.
    for (unsigned int i = 0; i < file->size(); ++i) {
        if (file->at(i)->type() != Content::SOUND)
            continue;
        file->at(i)->write(path + "/" + fileName(base, names, i, taken));
        ++written;
    }
    // For an archive without sounds, this is reached only after the folder was made.
    if (written == 0)
        throw std::runtime_error("'" + file->path() + "' holds no sounds");
    return "";
}

std::string replaceSound()
{
    std::unique_ptr<Lbx::File> file(parseLbx());
    const uint32_t index = parseSize("index of the sound to replace");
    const std::string wave = parseInpath("WAVE file");
    // Without an output argument, the archive is rewritten in place.
    const std::string out = parseOutpathOr(file->path());
    const Content* old = Editing::entryAt(*file, index);
    old->sound();
    const Content source(wave);
    std::unique_ptr<Content> sound(Content::Sound::create(source.data(), source.size()));
    std::vector<const Content*> entries;
    for (unsigned int i = 0; i < file->size(); ++i)
        entries.push_back(file->at(i));
    // Compares the new sound's rate with every entry of the archive, the old sound included. A
    // mismatch only prints a warning on stderr.
    const std::string warning = Content::Sound::rateWarning(sound->sound()->rate(), entries);
    if (!warning.empty())
        std::cerr << "warning: " << warning << "\n";
    // Bytes are compared one for one. An identical sound still replaces the entry but counts as
    // zero changes.
    const bool changed = std::string(sound->data(), sound->size()) != std::string(old->data(), old->size());
    Editing::replaceEntry(*file, index, sound.release());
    return Editing::finish(*file, out, changed ? 1 : 0, changed ? "sound" : "sounds");
}

} // namespace tazek::Tool
