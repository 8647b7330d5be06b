// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/MainWindow.h"

#include "forms/Convert.h"
#include "forms/ModApplier.h"
#include "forms/Palettes.h"
#include "lbx/Graphic.h"
#include "lbx/SoundNames.h"
#include "lbx/Video.h"
#include "lbx/Write.h"
#include "tool/Version.h"
#include "tool/gui/ArchiveEdit.h"
#include "tool/gui/ContentFrame.h"
#include "tool/gui/EntryKinds.h"
#include "tool/gui/GameView.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/Settings.h"
#include "tool/gui/StatusBar.h"
#include "tool/gui/VideoFrame.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeView>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

// The icons live in a static library, whose resources are not registered by themselves.
static void initResources()
{
    Q_INIT_RESOURCE(tool);
}

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

namespace {

// Marks the tree's nodes that stand for a video.
constexpr int VIDEO_ROLE = Qt::UserRole + 1;

QString html(const std::string& text)
{
    // Archive paths and error texts are put into rich-text labels, so characters such as '<' or
    // '&' must not be read as markup.
    return QString::fromStdString(text).toHtmlEscaped();
}

QStandardItem* item(const QString& text)
{
    auto* item = new QStandardItem(text);
    // Not editable, because onSelect and getSelected parse the node texts back into archive names
    // and entry numbers.
    item->setEditable(false);
    return item;
}

bool hasPalette(const Content* entry)
{
    // A cursor always counts as carrying a palette; a graphic counts only when it has one of its
    // own.
    return entry->type() == Content::CURSOR || (entry->type() == Content::GRAPHIC && entry->graphic()->hasPalette());
}

// Menu texts in the order of the alphabet, as a reader sees them (without their '&').
bool alphabetical(const char* a, const char* b)
{
    // '&' ranks below every letter, so without removing it "&Video" would sort before
    // "Tra&nslucent"; compared as "Video" and "Translucent", it sorts after.
    return QString(a).remove('&') < QString(b).remove('&');
}

QString noArchives(const QString& folder)
{
    return "<b>Could not find Master of Orion 2.</b><br><br>No lbx files found in '<i>" + folder.toHtmlEscaped() +
           "</i>'.";
}

// The one local folder that a drag carries, or empty.
// The mod that last changed entry `index` of `file`, or null.
const ModJournal::Applied* modOf(const ModJournal& mods, File::LBX_FILE file, unsigned int index)
{
    // The journal names archives with their extension, in any letter case, so the name gets ".LBX"
    // and the comparison ignores case.
    const QString name = QString::fromStdString(File::LBX_FILE_NAME(file)) + ".LBX";
    // Walks from the last applied mod back to the first, so the most recent mod that touched the
    // entry wins; with 3 mods k takes 2, 1, 0, and the post-decrement stops the unsigned index
    // before it wraps.
    for (size_t k = mods.mods.size(); k-- > 0;)
        for (const ModJournal::EntryRecord& entry : mods.mods[k].entries)
            if (entry.index == index && QString::fromStdString(entry.archive).compare(name, Qt::CaseInsensitive) == 0)
                return &mods.mods[k];
    return nullptr;
}

// The applied mods in order, each with what a later mod overrides of it.
std::string modList(const ModJournal& mods)
{
    // An empty journal adds nothing to the "finished" text.
    if (mods.mods.empty())
        return "";
    std::string text = "<br><br>Applied mods, in order:<ol>";
    for (size_t k = 0; k < mods.mods.size(); ++k) {
        std::string overridden;
        // Only the entries that standing reports as overridden are listed under mod k, each with
        // the id of the mod that overrode it.
        for (const ModJournal::Standing& standing : mods.standing(k))
            if (standing.overriddenBy)
                overridden += "<br>" + html(standing.entry->archive).toStdString() + " " +
                              std::to_string(standing.entry->index) + " overridden by '" +
                              html(standing.overriddenBy->id).toStdString() + "'";
        const ModJournal::Applied& mod = mods.mods[k];
        // The quotes around the id are escaped together with the id, name and version in a single
        // call.
        text += "<li>'" + html(mod.id + "' " + mod.name + " " + mod.version).toStdString() + overridden + "</li>";
    }
    return text + "</ol>";
}

QString droppedFolder(const QMimeData* data)
{
    // A drag of several items, or of anything that is not a local file, is refused.
    if (!data || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    // A dropped file is refused as well: only a folder can be opened.
    return QFileInfo(path).isDir() ? path : QString();
}

} // namespace

MainWindow::MainWindow(std::string path, std::string help)
    : askDirectory([this](const QString& caption) {
          // The folder dialog starts in the most recent folder, or in its default place when the
          // list is empty.
          return QFileDialog::getExistingDirectory(this, caption, Settings::recentFolders().value(0),
                                                   QFileDialog::ShowDirsOnly);
      }),
      showError([this](const QString& title, const QString& text) {
          QMessageBox::critical(this, title, text, QMessageBox::Ok);
      }),
      tree_(new QTreeView), splitter_(new QSplitter), grid_(new QGridLayout), statusBar_(new StatusBar),
      path_(std::move(path)), help_(std::move(help)), undoStack_(new QUndoStack(this))
{
    // Must run before the icons below, which load from the ":images/..." resource paths.
    initResources();
    // One icon per entry type; view gives each entry node the icon of its type.
    for (const EntryKinds::Kind& kind : EntryKinds::all())
        icons_[kind.type] = QIcon(kind.icon);
    taggedIcon_ = QIcon(":images/tool-lbx_changed.png");
    untouchedIcon_ = QIcon(":images/tool-lbx_orig.png");
    videoIcon_ = QIcon(":images/tool-video.png");

    setWindowIcon(QIcon(":images/tool.png"));
    setWindowTitle("tazek-tool");
    setMinimumSize(160, 80);
    resize(800, 500);

    statusBar_->setText("Version: " + VERSION);
    statusBar()->addWidget(statusBar_, 0);

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    // Hidden until loaded has filled and shown it.
    tree_->hide();
    tree_->setAccessibleName("Archives");
    // With Minimum, the tree's size hint is its least width; loaded then sets that width to fit
    // the archive names.
    tree_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    auto* pane = new QWidget;
    pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pane->setLayout(grid_);
    // A frame taller than the window scrolls instead of being squeezed.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(pane);
    splitter_->addWidget(tree_);
    splitter_->addWidget(scroll);
    // Index 1 is the scroll area, so it takes all the extra width when the window grows.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 0);
    setCentralWidget(central);
    // Drops are only enabled here; dragEnterEvent and dropEvent decide which ones are taken.
    setAcceptDrops(true);

    setGridLabel("welcome to tazek-tool",
                 "This program is designed to show and edit the resources included in Master of Orion 2.<br>Please "
                 "be aware that this software is in early development.<br><br>You can start by opening the Master "
                 "of Orion 2 installation directory.");
    buildMenus();
    // The geometry is restored before the load, so the worker starts with the window already at
    // its stored size.
    Settings::restoreWindow(this);
    // load refuses an empty path and a path without archives; reportStartPath then speaks only
    // about a path that is not a folder.
    if (!load(path_))
        reportStartPath(path_);
}

// A start path that is no folder says so; a folder without archives leaves the welcome page.
void MainWindow::reportStartPath(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    // No path given, or a folder without archives: the welcome text stays.
    if (path.empty() || info.isDir())
        return;
    const std::string problem = info.exists() ? "' is not a directory." : "' does not exist.";
    setGridLabel("could not open", "'<i>" + html(path).toStdString() + "</i>" + problem +
                                       "<br><br>You can start by opening the Master of Orion 2 installation "
                                       "directory.");
    statusBar_->setText("'" + path + problem);
}

MainWindow::~MainWindow()
{
    // A set worker_ means a load is still running.
    if (worker_) {
        worker_->requestInterruption();
        // The QThread object must not be destroyed while its thread still runs, so this waits for
        // run to return.
        worker_->wait();
        // A table handed over just before the interruption waits in the event queue: take it.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        // data() gives the raw pointer; the deleteLater queued by QThread::finished would
        // otherwise run only after the window is gone.
        delete worker_.data();
    }
    // The frames borrow the archives: they go now, not later with the window's children.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Runs only after the grid is empty, so no frame can still use an archive freed here.
    clear();
}

void MainWindow::clear()
{
    // The table frees every archive through FileTableDeleter; retired_ holds the archives that
    // rewriteArchive replaced.
    files_.reset();
    retired_.clear();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Stores the window and splitter sizes before the window closes.
    Settings::storeWindow(this, splitter_);
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // No drop is offered while a load is running.
    if (!worker_ && !droppedFolder(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString folder = droppedFolder(event->mimeData());
    // Checked again, since a load may have started between the drag entering and the drop.
    if (worker_ || folder.isEmpty())
        return;
    event->acceptProposedAction();
    openFolder(folder);
}

template <class Slot>
QAction* MainWindow::addAction(QMenu* menu, const char* text, const char* tip, Slot slot)
{
    // Slot may be a member pointer or a callable; buildViewMenu passes std::function objects.
    QAction* action = menu->addAction(text);
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    addAction(file, "&Open...", "open Master of Orion 2 directory", &MainWindow::open)->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu("Open &Recent");
    // Filled once here; load failures and successful loads refill it.
    fillRecentMenu();
    file->addSeparator();
    QAction* quit = file->addAction("&Quit");
    quit->setStatusTip("quit the application");
    quit->setShortcut(QKeySequence::Quit);
    // close() goes through closeEvent, which stores the settings.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    buildEditMenu();
    buildViewMenu();

    QMenu* help = menuBar()->addMenu("&Help");
    addAction(help, "&About", "show information about tazek-tool", &MainWindow::about);
    help->addSeparator();
    addAction(help, "&CLI Help", "show command line help", &MainWindow::helpCli)->setVisible(false);
}

void MainWindow::buildEditMenu()
{
    QMenu* menu = menuBar()->addMenu("&Edit");
    // The stack enables these actions only when there is something to undo or redo, and adds the
    // command's text after the given prefix.
    QAction* undo = undoStack_->createUndoAction(this, "&Undo");
    undo->setShortcut(QKeySequence::Undo);
    undo->setStatusTip("undo the last change of a game file");
    QAction* redo = undoStack_->createRedoAction(this, "&Redo");
    redo->setShortcut(QKeySequence::Redo);
    redo->setStatusTip("redo the last undone change of a game file");
    menu->addAction(undo);
    menu->addAction(redo);
}

void MainWindow::fillRecentMenu()
{
    // Rebuilt from scratch, so a folder removed from the settings loses its action.
    recentMenu_->clear();
    const QStringList folders = Settings::recentFolders();
    for (const QString& folder : folders) {
        QAction* action = recentMenu_->addAction(folder);
        // The folder is captured by value, so each action opens its own entry.
        connect(action, &QAction::triggered, this, [this, folder] { openFolder(folder); });
    }
    // With no recent folders, the submenu is greyed out rather than shown empty.
    recentMenu_->setEnabled(!folders.isEmpty());
}

// All and Modified lead; the palette filter and one filter per kind of entry follow in the order
// of the alphabet.
void MainWindow::buildViewMenu()
{
    QMenu* menu = menuBar()->addMenu("&View");
    auto* group = new QActionGroup(this);
    // Every filter sits in one QActionGroup, so checking one unchecks the rest.
    const auto filter = [this, menu, group](const char* text, const char* tip, bool listed, auto slot) {
        QAction* action = addAction(menu, text, tip, slot);
        action->setCheckable(true);
        // A kind that is not listed keeps a hidden action in the group.
        action->setVisible(listed);
        group->addAction(action);
        return action;
    };
    allAction_ = filter("&All", "show all files", true, &MainWindow::viewAll);
    filter("&Modified", "only show modified game files", true, &MainWindow::viewModified);
    menu->addSeparator();

    struct Filter
    {
        const char* text;
        const char* tip;
        bool listed;
        std::function<void()> show;
    };
    // Palette and Video are not entry kinds, so they join the kinds' filters before the sort.
    std::vector<Filter> filters{{"&Palette", "only show files containing palettes", true, [this] { viewPalette(); }},
                                {"&Video", "only show videos", true, [this] { viewVideo(); }}};
    for (const EntryKinds::Kind& kind : EntryKinds::all()) {
        const Content::TYPE type = kind.type;
        filters.push_back({kind.filter, kind.tip, kind.listed, [this, type] { view(type); }});
    }
    // stable_sort keeps the catalogue's order among texts that are equal once the '&' is removed.
    std::stable_sort(filters.begin(), filters.end(),
                     [](const Filter& a, const Filter& b) { return alphabetical(a.text, b.text); });
    for (const Filter& f : filters)
        filter(f.text, f.tip, f.listed, f.show);
    // Matches the first viewAll, and load checks it again for every new folder.
    allAction_->setChecked(true);

    // How graphics are drawn, beside the filters and outside their group.
    menu->addSeparator();
    // Each toggle starts checked and sets true in GameView at once, so the menu and the drawing
    // agree from the start; later toggles pass the checked state to the setter.
    const auto toggle = [menu](const char* text, const char* tip, void (GameView::*set)(bool)) {
        QAction* action = menu->addAction(text);
        action->setStatusTip(tip);
        action->setCheckable(true);
        action->setChecked(true);
        (GameView::instance().*set)(true);
        connect(action, &QAction::toggled, &GameView::instance(), set);
    };
    toggle("Tra&nslucent Glass", "draw glass translucent as the game does; off: in its stored palette colours",
           &GameView::setGlass);
    toggle("Game Frames and Pla&yback", "compose and play frames as the game does; off: the frames as stored",
           &GameView::setFrames);
}

void MainWindow::viewAll()
{
    // Only the full view adds no label, so the status bar shows just the folder; it also lists the
    // videos.
    view([](const Content*) { return true; }, false, "", true);
}

void MainWindow::viewModified()
{
    // Every kind of entry, narrowed by the modified check inside view.
    view([](const Content*) { return true; }, true, "modified");
}

void MainWindow::viewPalette()
{
    view(hasPalette, false, "palette");
}

void MainWindow::viewVideo()
{
    // No entry passes, so every archive node stays childless and is dropped; only the video nodes
    // remain.
    view([](const Content*) { return false; }, false, "video", true);
}

void MainWindow::view(Content::TYPE type)
{
    // The type's name labels the status bar, as in "(<type> files)".
    view([type](const Content* entry) { return entry->type() == type; }, false, Content::typeStr(type));
}

void MainWindow::view(const std::function<bool(const Content*)>& shown, bool modifiedOnly, const std::string& label,
                      bool videos)
{
    // Filters do nothing before a folder has been loaded.
    if (!files_)
        return;
    // After the first model, a filter change also resets the pane to the prompt, since the new
    // model drops the selection whose frame was shown.
    if (tree_->model())
        setDefaultGridLabel();
    auto* model = new QStandardItemModel(tree_);
    model->setHorizontalHeaderLabels({"Files"});
    for (unsigned int i = 0; i < File::LBX_UNKNOWN; ++i) {
        const File* archive = files_[i];
        // A video node is added only for slots that loaded listed as videos; those slots hold no
        // archive, so the same name never gets a second node.
        if (videos && std::find(videos_.begin(), videos_.end(), File::LBX_FILE(i)) != videos_.end()) {
            auto* node = item(QString::fromStdString(File::LBX_FILE_NAME(File::LBX_FILE(i))));
            node->setIcon(videoIcon_);
            node->setData(true, VIDEO_ROLE);
            model->appendRow(node);
        }
        // Slots whose archive failed to open get no node.
        if (!archive)
            continue;
        auto* node = item(QString::fromStdString(File::LBX_FILE_NAME(File::LBX_FILE(i))));
        node->setIcon(archive->tagged() ? taggedIcon_ : untouchedIcon_);
        for (unsigned int j = 0; j < archive->size(); ++j) {
            const Content* entry = files_[i]->at(j);
            // A tagged archive counts as modified whole; in another, the entries a mod changed.
            if (!shown(entry) || (modifiedOnly && !archive->tagged() && !modOf(mods_, File::LBX_FILE(i), j)))
                continue;
            auto* child = item(QString::number(j));
            child->setIcon(icons_[entry->type()]);
            node->appendRow(child);
        }
        // An archive with no entries passing the filter is left out; the model never took that
        // node, so it is deleted here.
        if (node->hasChildren())
            model->appendRow(node);
        else
            delete node;
    }

    std::string text = path_;
    if (!label.empty())
        text += " (" + label + " files)";
    statusBar_->setText(text);

    // The old model is parented to the tree and would otherwise live as long as it, so it is
    // deleted once the new model is set.
    QAbstractItemModel* previous = tree_->model();
    if (previous)
        disconnect(tree_->selectionModel(), nullptr, this, nullptr);
    tree_->setModel(model);
    delete previous;
    // setModel creates a new selection model, so the connection is made again for every model.
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::onSelect);
}

void MainWindow::about()
{
    QMessageBox::about(this, "about",
                       QString::fromStdString("<b>tazek-tool</b> " + VERSION) +
                           "<br><br>If you want to provide help or remarks or want to report errors mail to:<br> "
                           "<a href=\"mailto:tazek-tool@example.org\">tazek-tool@example.org</a>"
                           "<br><br>Please keep in mind that this is alpha software.");
}

void MainWindow::helpCli()
{
    // The command-line help replaces whatever the pane showed.
    clearGrid();
    auto* title = new QLabel("<center><b>commandline help</b></center>");
    title->setTextFormat(Qt::RichText);
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setLineWrapMode(QTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(QString::fromStdString(help_));
    grid_->addWidget(title, 0, 0);
    grid_->addWidget(text, 1, 0);
}

void MainWindow::setGridLabel(std::string title, std::string text)
{
    clearGrid();
    // Title and text go in as rich text: callers escape the variable parts with html.
    auto* label = new QLabel(QString::fromStdString("<center><b>" + title + "</b></center><br>" + text));
    label->setTextFormat(Qt::RichText);
    grid_->addWidget(label, 0, 0, Qt::AlignCenter);
}

void MainWindow::setDefaultGridLabel()
{
    setGridLabel("select file", "Select file on the left.");
}

void MainWindow::clearGrid()
{
    ContentFrame::clearGrid(grid_);
}

void MainWindow::open()
{
    for (;;) {
        // Asks again after each folder without archives, until the dialog is cancelled or a load
        // starts.
        const QString directory = askDirectory("select Master of Orion 2 directory");
        if (directory.isEmpty() || load(directory.toStdString()))
            return;
        showError("Error", noArchives(directory));
    }
}

bool MainWindow::openFolder(const QString& folder)
{
    if (load(folder.toStdString()))
        return true;
    // While a load runs, load refuses for that reason alone, so no error is shown and the folder
    // stays in the recent list.
    if (!worker_) {
        showError("Error", noArchives(folder));
        Settings::removeRecentFolder(folder);
        fillRecentMenu();
    }
    return false;
}

bool MainWindow::load(std::string path)
{
    // Only one load at a time.
    if (path.empty() || worker_)
        return false;
    bool found = false;
    // Stops at the first archive that passes the check; an archive whose check throws counts as
    // not found.
    for (unsigned int i = 0; i < File::LBX_UNKNOWN && !found; ++i) {
        try {
            found = File::check(LbxWorker::archivePath(path, File::LBX_FILE(i)));
        } catch (const std::exception&) {
        }
    }
    if (!found)
        return false;
    // An apply or revert that was cut off is finished or thrown away before the archives are read,
    // as the next command would: the window never shows a game half modded.
    try {
        // An unreadable journal is treated as no mods applied.
        mods_ = ModApplier::journal(path);
    } catch (const std::exception&) {
        mods_ = ModJournal();
    }

    // The pane lets go of any frame that borrows the archives before they are freed.
    setGridLabel("please wait", "Opening '" + html(path).toStdString() + "'...");
    // Must come after setGridLabel, which has removed every frame that borrows the archives freed
    // here.
    clear();
    // The undo commands name archives by slot of the old folder; kept, they would rewrite the new
    // folder's archives.
    undoStack_->clear();
    path_ = path;
    tree_->hide();
    allAction_->setChecked(true);
    // Menus stay disabled while the worker runs, so no filter or open can touch the table being
    // built; loaded enables them again.
    menuBar()->setEnabled(false);
    statusBar_->showProgress();

    // The worker's signals cross threads as queued calls, which need std::string and the table
    // pointer registered as meta types.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<File**>("Lbx::File**");
    worker_ = new LbxWorker(path);
    connect(worker_, &LbxWorker::update, statusBar_, &StatusBar::setText);
    connect(worker_, &LbxWorker::progress, statusBar_, &StatusBar::setProgress);
    connect(worker_, &LbxWorker::finished, statusBar_, &StatusBar::hideProgress);
    connect(worker_, &LbxWorker::ready, this, &MainWindow::loaded);
    // The worker frees itself once its thread has ended.
    connect(worker_, &QThread::finished, worker_, &QObject::deleteLater);
    worker_->start(QThread::InheritPriority);
    return true;
}

void MainWindow::loaded(File** files)
{
    setGridLabel("finished", "Opened directory '" + html(path_).toStdString() + "'." + modList(mods_));
    // Takes the table that run released, together with the duty to free it.
    files_.reset(files);
    videos_.clear();
    // A slot without an archive whose file is a video is listed as a video node.
    for (unsigned int i = 0; i < File::LBX_UNKNOWN; ++i)
        if (!files_[i] && Lbx::Video::isVideo(LbxWorker::archivePath(path_, File::LBX_FILE(i))))
            videos_.push_back(File::LBX_FILE(i));
    // Only a folder that has finished loading enters the recent list.
    Settings::addRecentFolder(QString::fromStdString(path_));
    fillRecentMenu();
    viewAll();
    menuBar()->setEnabled(true);
    tree_->show();
    // The names need less than the tree's default width, which its size policy makes its least:
    // the pane gets the rest.
    const int treeWidth = static_cast<QAbstractItemView*>(tree_)->sizeHintForColumn(0) + tree_->indentation() +
                          tree_->verticalScrollBar()->sizeHint().width() + 2 * tree_->frameWidth();
    tree_->setMinimumWidth(treeWidth);
    splitter_->setSizes({treeWidth, splitter_->width() - treeWidth});
    Settings::restoreSplitter(splitter_);
}

void MainWindow::onSelect()
{
    const QModelIndexList selected = tree_->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        setDefaultGridLabel();
        return;
    }
    // The tree has one column, so the first selected index is the selected node.
    const QStandardItem* node = static_cast<QStandardItemModel*>(tree_->model())->itemFromIndex(selected.first());
    // A video node carries the video role, an archive node has children, and any other node is an
    // entry whose number is its text and whose archive is its parent's name.
    if (node->data(VIDEO_ROLE).toBool())
        showVideo(File::LBX_ENUM(node->text().toStdString()));
    else if (node->hasChildren())
        showArchive(File::LBX_ENUM(node->text().toStdString()));
    else
        contentSelected(File::LBX_ENUM(node->parent()->text().toStdString()), node->text().toUInt(nullptr, 10));
}

File::LBX_FILE MainWindow::getSelected()
{
    if (!tree_->selectionModel())
        return File::LBX_UNKNOWN;
    const QModelIndexList selected = tree_->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return File::LBX_UNKNOWN;
    const QStandardItem* node = static_cast<QStandardItemModel*>(tree_->model())->itemFromIndex(selected.first());
    // Only an archive node answers; an entry or a video node gives LBX_UNKNOWN, so unpack and
    // restore act only on a selected archive.
    return node->hasChildren() ? File::LBX_ENUM(node->text().toStdString()) : File::LBX_UNKNOWN;
}

void MainWindow::showArchive(File::LBX_FILE file)
{
    clearGrid();
    // Reached only from an archive node, whose slot view filled with an open archive.
    File* archive = files_[file];
    auto* table = new QTreeView;
    table->setAccessibleName("Entries");
    auto* model = new QStandardItemModel(table);
    model->setHorizontalHeaderLabels({"Index", "Type", "Size", "Info", "Mod"});
    table->setModel(model);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setRootIsDecorated(false);

    const unsigned int count = archive->size();
    // For a modified archive with one entry this reads "Modified file '<path>' contains 1 file:".
    const std::string summary = std::string(archive->tagged() ? "Modified f" : "F") + "ile '" + archive->path() +
                                "' contains " + std::to_string(count) + " file" + (count == 1 ? "" : "s") + ":";
    auto* label = new QLabel(QString::fromStdString(summary));
    // Plain text, so the archive path is never read as markup.
    label->setTextFormat(Qt::PlainText);
    grid_->addWidget(label, 0, 0);
    grid_->addWidget(table, 1, 0);

    // The sound names are built once for the whole table.
    const Lbx::SoundNames names(*archive);
    for (unsigned int i = 0; i < count; ++i) {
        const Content* entry = archive->at(i);
        const ModJournal::Applied* mod = modOf(mods_, file, i);
        model->appendRow({item(QString::number(i)), item(QString::fromStdString(entry->typeStr())),
                          item(QString::number(entry->size())),
                          item(QString::fromStdString(names.contentInfo(i, *entry))),
                          item(mod ? QString::fromStdString(mod->id) : QString())});
    }
    // Sized again once the table is shown in its final font; Info takes the rest.
    for (int column = 0; column < 3; ++column)
        table->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    auto* unpack = new QPushButton("unpack ");
    connect(unpack, &QPushButton::clicked, this, &MainWindow::onUnpack);
    grid_->addWidget(unpack, 2, 0);
    // Only a modified archive has a backup to restore from.
    if (archive->tagged()) {
        auto* restore = new QPushButton("restore original game file");
        connect(restore, &QPushButton::clicked, this, &MainWindow::onRestore);
        grid_->addWidget(restore, 3, 0);
    }
}

void MainWindow::showVideo(File::LBX_FILE file)
{
    clearGrid();
    grid_->addWidget(new VideoFrame(LbxWorker::archivePath(path_, file)));
}

void MainWindow::contentSelected(File::LBX_FILE file, unsigned int index)
{
    try {
        // Any failure in the steps below is caught at the end and shown as an error.
        File* archive = ContentFrame::archive(files_.get(), file);
        const Content* entry = archive->at(index);
        const EntryKinds::Kind& kind = EntryKinds::of(entry->type());
        // The name table is recognised before the entry's kind, so it gets its own view.
        if (Lbx::SoundNames::isTable(archive->path(), index, *entry)) {
            showNameTable(Lbx::SoundNames(*archive));
        } else if (kind.frame) {
            clearGrid();
            QWidget* frame = kind.frame(files_.get(), file, index);
            // The saves are connected before the frame is shown.
            watchSaves(frame);
            grid_->addWidget(frame);
        } else {
            // A kind without a frame is described by a note instead.
            const EntryKinds::Note note = kind.note(*entry);
            setGridLabel(note.title, note.text);
        }
    } catch (const std::exception& e) {
        showError("Error", "Error: " + QString::fromStdString(e.what()));
    }
}

void MainWindow::showNameTable(const Lbx::SoundNames& names)
{
    clearGrid();
    auto* list = new QTreeView;
    auto* model = new QStandardItemModel(list);
    model->setHorizontalHeaderLabels({"Record", "Entry", "Name"});
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setAccessibleName("Sound names");
    // The numbers show the offset: record 0 names entry 1, record 1 names entry 2, and so on.
    for (size_t i = 0; i < names.records().size(); ++i)
        model->appendRow({item(QString::number(i)), item(QString::number(i + 1)),
                          item(QString::fromLatin1(names.records()[i].c_str()))});
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* label = new QLabel(
        QString("The names of the sounds: record i names entry i + 1 (%1 names).").arg(names.records().size()));
    grid_->addWidget(label, 0, 0);
    grid_->addWidget(list, 1, 0);
}

void MainWindow::onUnpack()
{
    // The folder is asked for first; without an archive selected, nothing is written.
    const QString directory = askDirectory("select output directory");
    if (directory.isEmpty())
        return;
    const File::LBX_FILE file = getSelected();
    if (file == File::LBX_UNKNOWN)
        return;
    // A graphic of no frames is a bare palette: there is no picture to write.
    std::vector<unsigned int> graphics;
    File* archive = files_[file];
    for (unsigned int i = 0; i < archive->size(); ++i) {
        const Content* entry = archive->at(i);
        if (entry->type() == Content::GRAPHIC && entry->graphic()->frames() > 0)
            graphics.push_back(i);
    }
    const std::string name = File::LBX_FILE_NAME(file);
    const auto total = static_cast<int>(graphics.size());
    // WindowModal blocks this window only; the dialog appears only after 500 ms, and with
    // autoReset off, reaching the maximum does not reset it before the status reads its cancel
    // state.
    QProgressDialog progress(QString::fromStdString("Unpacking " + name + "..."), "Cancel", 0, total, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);

    QString failures;
    int written = 0;
    // Each graphic reaches its file whole or not at all, so a cancel between two leaves no part.
    for (int done = 0; done < total && !progress.wasCanceled(); ++done) {
        const unsigned int index = graphics[static_cast<size_t>(done)];
        const std::string path = directory.toStdString() + "/" + name + "_" + std::to_string(index) + ".png";
        try {
            unpack(file, index, path);
            ++written;
        } catch (const std::exception& e) {
            // A failed graphic is recorded and the loop goes on to the next one.
            failures += "<br>" + html(path) + ": " + html(e.what());
        }
        progress.setValue(done + 1);
        // Called after each step when a handler is set.
        if (onUnpackStep)
            onUnpackStep(progress);
    }
    const std::string count = std::to_string(written) + " of " + std::to_string(total) + " graphics of " + name +
                              " to '" + directory.toStdString() + "'";
    // With 5 graphics and a cancel after the third, this reads "Unpack cancelled: wrote 3 of 5
    // graphics of ...".
    statusBar_->setText(progress.wasCanceled() ? "Unpack cancelled: wrote " + count : "Unpacked " + count);
    if (!failures.isEmpty())
        showError("Error", "<b>Could not unpack every graphic.</b><br>" + failures);
}

void MainWindow::unpack(File::LBX_FILE file, unsigned int index, const std::string& path)
{
    Content::Graphic* graphic = files_[file]->at(index)->graphic();
    // The palette the entry starts with, owned here and freed when this function returns.
    std::unique_ptr<uint8_t[]> palette(Palettes(files_.get()).initialPalette(file, index));
    graphic->setPalette(palette.get());
    // The graphic must not keep the palette freed below.
    struct Release
    {
        Content::Graphic* graphic;
        // Runs on every exit, including when spriteWrite throws.
        ~Release() { graphic->setPalette(nullptr); }
    } release{graphic};
    // Every frame goes into one file.
    Convert::spriteWrite(path, graphic->pixarray(), graphic->width(), graphic->height(), graphic->frames());
}

void MainWindow::onRestore()
{
    const File::LBX_FILE file = getSelected();
    if (file == File::LBX_UNKNOWN)
        return;
    // The path is read first, so the error below can name it.
    const std::string path = files_[file]->path();
    const std::string backup = ContentFrame::backupPath(path);
    try {
        // The archive is replaced in one step, and only by a backup that is an archive itself.
        if (!QFile::exists(QString::fromStdString(path)) || !File::check(backup) ||
            !ContentFrame::copyFile(backup, path, true))
            throw std::runtime_error("restore failed");
        // The restored archive is opened before the old one is freed, so if opening throws, the
        // slot keeps the old archive.
        auto restored = std::make_unique<File>(path);
        delete files_[file];
        files_[file] = restored.release();
    } catch (const std::exception&) {
        showError("error", "<b>error</b><br><br> Could not restore file '" + html(path) + "'.");
        return;
    }
    // Selecting again redraws the pane from the restored archive.
    onSelect();
    statusBar_->setText("Restored '" + path + "' from '" + backup + "'");
}

void MainWindow::watchSaves(QWidget* frame)
{
    // The frame itself may be a ContentFrame, or it may hold some; each one is connected.
    QList<ContentFrame*> frames = frame->findChildren<ContentFrame*>();
    if (auto* own = qobject_cast<ContentFrame*>(frame))
        frames << own;
    for (ContentFrame* each : frames)
        connect(each, &ContentFrame::saved, this, &MainWindow::onSaved);
    // Image saves only report the file in the status bar; they add no undo step.
    for (ImageFrame* image : frame->findChildren<ImageFrame*>())
        connect(image, &ImageFrame::saved, this,
                [this](const QString& path) { statusBar_->setText("Saved '" + path.toStdString() + "'"); });
}

void MainWindow::onSaved(File::LBX_FILE file, const QString& what, const QByteArray& before, const QByteArray& after)
{
    // Reads the path from the current slot, which holds the archive as saved.
    const std::string path = files_[file]->path();
    statusBar_->setText("Saved " + what.toStdString() + " to '" + path + "'");
    // Without the bytes before, an undo could only damage the archive.
    if (!before.isEmpty() && !after.isEmpty())
        undoStack_->push(new ArchiveEdit(what, file, before, after, [this](File::LBX_FILE f, const QByteArray& bytes) {
            rewriteArchive(f, bytes);
        }));
}

void MainWindow::rewriteArchive(File::LBX_FILE file, const QByteArray& bytes)
{
    try {
        // The old archive is not freed: frames and undo steps may still point into it, so it waits
        // in retired_ until clear.
        File* old = ContentFrame::archive(files_.get(), file);
        const std::string path = old->path();
        Content::Write::write(path, bytes.constData(), static_cast<unsigned int>(bytes.size()));
        // Opened before the swap, so if reading throws, the slot keeps the old archive.
        auto fresh = std::make_unique<File>(path);
        // Reserving first means emplace_back cannot fail to allocate, so old is always kept before
        // its slot is overwritten.
        retired_.reserve(retired_.size() + 1);
        retired_.emplace_back(old);
        files_[file] = fresh.release();
        statusBar_->setText("Wrote '" + path + "'");
    } catch (const std::exception& e) {
        showError("error", "<b>error</b><br><br>" + html(e.what()));
        return;
    }
    // The pane shows the archive as it now is.
    onSelect();
}

} // namespace tazek::Tool::Gui
