#pragma once

#include "lbx/Content.h"
#include "lbx/File.h"
#include "tool/gui/LbxWorker.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <string>

class QAction;
class QGridLayout;
class QMenu;
class QTreeView;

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
    Lbx::File** files() const { return files_.get(); }
    // The worker of a running load, or null.
    LbxWorker* worker() const { return worker_; }

    // Asks for a directory; an empty result means cancelled. Tests replace it.
    std::function<QString(const QString& caption)> askDirectory;
    // Shows a critical message box; tests replace it.
    std::function<void(const QString& title, const QString& text)> showError;

public slots:
    void onSelect();

private:
    void buildMenus();
    template <class Slot>
    QAction* addAction(QMenu* menu, const char* text, const char* tip, Slot slot);
    void buildViewMenu();
    // Lists the entries that `shown` passes, of every archive or only the modified ones; `label`
    // names the filter in the status bar, empty for all.
    void view(const std::function<bool(const Lbx::Content*)>& shown, bool modifiedOnly, const std::string& label);
    void showArchive(Lbx::File::LBX_FILE file);
    void unpack(Lbx::File::LBX_FILE file, unsigned int index, const std::string& path);

    QAction* allAction_ = nullptr;
    QTreeView* tree_;
    QGridLayout* grid_;
    StatusBar* statusBar_;
    std::string path_;
    std::string help_;
    FileTable files_;
    std::map<Lbx::Content::TYPE, QIcon> icons_;
    QIcon taggedIcon_;
    QIcon untouchedIcon_;
    QPointer<LbxWorker> worker_;
};

} // namespace tazek::Tool::Gui
