// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/LbxWorker.h"

#include "forms/Palettes.h"

#include <stdexcept>

namespace tazek::Tool::Gui {

using Lbx::File;

void FileTableDeleter::operator()(File** files) const
{
    // Slots that were never filled, or whose archive failed to open, hold null, and deleting null
    // does nothing, so every slot can be walked alike.
    for (unsigned int i = 0; i < File::LBX_UNKNOWN; ++i)
        delete files[i];
    delete[] files;
}

LbxWorker::LbxWorker(std::string path) : path_(std::move(path)) {}

std::string LbxWorker::archivePath(const std::string& directory, File::LBX_FILE file)
{
    return Palettes::archivePath(directory, file);
}

void LbxWorker::run()
{
    // The trailing () value-initialises each slot to null, so returning early frees only the
    // archives opened so far.
    FileTable files(new File*[File::LBX_UNKNOWN]());
    for (unsigned int i = 0; i < File::LBX_UNKNOWN; ++i) {
        // The window is closing: the table goes with this frame, nothing is handed over.
        if (isInterruptionRequested())
            return;
        const std::string path = archivePath(path_, File::LBX_FILE(i));
        // Scaled over the last index, so the first slot reports 0 and the last exactly 100.
        emit progress(static_cast<int>(i / double(File::LBX_UNKNOWN - 1) * 100.0));
        emit update("Loading " + path);
        try {
            // An archive that fails to open leaves its slot null rather than stopping the load.
            files[i] = new File(path);
        } catch (const std::exception&) {
            files[i] = nullptr;
        }
    }
    emit update(path_);
    // release() gives up ownership, so the receiver must free the table with FileTableDeleter.
    emit ready(files.release());
    emit finished();
}

} // namespace tazek::Tool::Gui
