// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/ModJournal.h"
#include "lbx/Content.h"
#include "lbx/File.h"
#include "tool/gui/LbxWorker.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QGridLayout;
class QMenu;
class QProgressDialog;
class QSplitter;
class QTreeView;
class QUndoStack;

namespace tazek::Lbx {
class SoundNames;
}

namespace tazek::Tool::Gui {

class StatusBar;

// The only top-level window: the archive tree of a loaded installation, filtered by the View
// menu, beside the content pane that shows what is selected in it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(std::string path, std::string help);
    ~MainWindow() override;

    void clear();

    void viewAll();
    void viewModified();
    void viewPalette();
    void viewVideo();
    void view(Lbx::Content::TYPE type);

    void about();
    void helpCli();
    void setGridLabel(std::string title, std::string text);
    void setDefaultGridLabel();
    void clearGrid();

    void open();
    // True when a load was started: the directory holds at least one known archive.
    bool load(std::string path);
    // Takes ownership of the archive table.
    void loaded(Lbx::File** files);

    Lbx::File::LBX_FILE getSelected();
    void contentSelected(Lbx::File::LBX_FILE file, unsigned int index);
    void onUnpack();
    void onRestore();

    QTreeView* archiveTree() const { return tree_; }
    QGridLayout* contentGrid() const { return grid_; }
    StatusBar* status() const { return statusBar_; }
    QSplitter* splitter() const { return splitter_; }
    // The saved changes of this session's archives, to undo and redo.
    QUndoStack* undoStack() const { return undoStack_; }
    Lbx::File** files() const { return files_.get(); }
    // The worker of a running load, or null.
    LbxWorker* worker() const { return worker_; }

    // Asks for a directory; an empty result means cancelled. Tests replace it.
    std::function<QString(const QString& caption)> askDirectory;
    // Shows a critical message box; tests replace it.
    std::function<void(const QString& title, const QString& text)> showError;
    // Runs after each graphic an unpack wrote; tests cancel through it.
    std::function<void(QProgressDialog& progress)> onUnpackStep;

    // Loads `folder`, or says why it cannot; true when a load was started.
    bool openFolder(const QString& folder);

public slots:
    void onSelect();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildEditMenu();
    void fillRecentMenu();
    void reportStartPath(const std::string& path);
    template <class Slot>
    QAction* addAction(QMenu* menu, const char* text, const char* tip, Slot slot);
    void buildViewMenu();
    // Lists the entries that `shown` passes, of every archive or only the modified ones; `label`
    // names the filter in the status bar, empty for all.
    // Videos, which are no archives, are listed when `videos` is set.
    void view(const std::function<bool(const Lbx::Content*)>& shown, bool modifiedOnly, const std::string& label,
              bool videos = false);
    void showArchive(Lbx::File::LBX_FILE file);
    // SOUND.LBX's entry 0: the names of its sounds as a list.
    void showNameTable(const Lbx::SoundNames& names);
    void showVideo(Lbx::File::LBX_FILE file);
    void unpack(Lbx::File::LBX_FILE file, unsigned int index, const std::string& path);
    // Lets the window hear of every save of the frame `frame` and of the frames inside it.
    void watchSaves(QWidget* frame);
    void onSaved(Lbx::File::LBX_FILE file, const QString& what, const QByteArray& before, const QByteArray& after);
    // Replaces archive `file` on disk by `bytes` and takes it up again: the undo of a save.
    void rewriteArchive(Lbx::File::LBX_FILE file, const QByteArray& bytes);

    QAction* allAction_ = nullptr;
    QTreeView* tree_;
    QSplitter* splitter_;
    QGridLayout* grid_;
    StatusBar* statusBar_;
    std::string path_;
    std::string help_;
    FileTable files_;
    std::map<Lbx::Content::TYPE, QIcon> icons_;
    QIcon taggedIcon_;
    QIcon untouchedIcon_;
    QIcon videoIcon_;
    // The files of the catalogue that are videos, not archives: found when a load is handed over.
    std::vector<Lbx::File::LBX_FILE> videos_;
    // The mods applied to the installation, read when it is loaded.
    ModJournal mods_;
    QPointer<LbxWorker> worker_;
    QUndoStack* undoStack_;
    QMenu* recentMenu_ = nullptr;
    // Archives replaced by an undo: frames not yet deleted may still point into them.
    std::vector<std::unique_ptr<Lbx::File>> retired_;
};

} // namespace tazek::Tool::Gui
