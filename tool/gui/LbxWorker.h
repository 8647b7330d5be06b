// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/File.h"

#include <QThread>

#include <memory>
#include <string>

namespace tazek::Tool::Gui {

// Frees an archive table: every archive in its 418 slots, then the array.
struct FileTableDeleter
{
    void operator()(Lbx::File** files) const;
};

// One slot per archive of the catalogue, indexed by File::LBX_FILE; null where the archive
// could not be opened.
using FileTable = std::unique_ptr<Lbx::File*[], FileTableDeleter>;

// Opens every archive of an installation directory on its own thread and hands the finished
// table over with `ready`.
class LbxWorker : public QThread
{
    Q_OBJECT

public:
    explicit LbxWorker(std::string path);

    // Where archive `file` lies in the installation directory `directory`.
    static std::string archivePath(const std::string& directory, Lbx::File::LBX_FILE file);

signals:
    void finished();
    // Ownership of the table passes to the receiver.
    void ready(Lbx::File** _files);
    void progress(int _value);
    void update(std::string _text);

protected:
    void run() override;

private:
    std::string path_;
};

} // namespace tazek::Tool::Gui
