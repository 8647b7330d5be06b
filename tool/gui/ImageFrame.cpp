// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/ImageFrame.h"

#include "forms/Convert.h"
#include "forms/GifWrite.h"
#include "forms/IndexedImage.h"
#include "tool/gui/PictureView.h"
#include "tool/gui/SaveName.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace tazek::Tool::Gui {

namespace {

// The filter of both image saves; saveWith also hands it to SaveName::withSuffix for the name's
// suffix.
const char* const FILTER = "Image Files (*.png *.jpg)";
// WidgetWithChildrenShortcut makes the keys act only while focus lies in this frame or its
// children, so frames open side by side do not all answer the same keys.
QAction* shortcutAction(QWidget* owner, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, owner);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

} // namespace

// The dialog functions are members set here, so saving and colour choice go through them and can
// be swapped. Tab bar and slider share row 0 and drive each other: the slider sets the tab, and
// the tab's change updates the slider in onFrameSelect under a signal blocker.
ImageFrame::ImageFrame()
    : askSaveFile([this](const QString& caption, const QString& proposed, const QString& filter) {
          return SaveName::ask(this, caption, proposed, filter);
      }),
      askColour([this](const QColor& current) { return QColorDialog::getColor(current, this, "Background colour"); }),
      showError([this](const QString& title, const QString& text) {
          QMessageBox::critical(this, title, text, QMessageBox::Ok);
      }),
      saveSprite_(new QPushButton("Save sprite")), view_(new PictureView), tabBar_(new QTabBar),
      slider_(new QSlider(Qt::Horizontal))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabBar_, 0, 0);
    layout->addWidget(slider_, 0, 1);
    tabBar_->setAccessibleName("Frames");
    slider_->setAccessibleName("Frame");
    view_->setAccessibleName("Picture");
    connect(tabBar_, &QTabBar::currentChanged, this, &ImageFrame::onFrameSelect);
    connect(slider_, &QSlider::valueChanged, tabBar_, &QTabBar::setCurrentIndex);
    slider_->setVisible(false);
    slider_->setMinimumWidth(80);
    layout->addWidget(view_, 1, 0, 1, 2);
    layout->addWidget(buildZoom(), 2, 0, 1, 2);
    layout->addWidget(buildBackground(), 3, 0, 1, 2);
    layout->addWidget(playback_ = buildPlayback(), 4, 0, 1, 2);
    layout->addWidget(buildSaveButtons(), 5, 0, 1, 2);
    playback_->setVisible(false);

    connect(&timer_, &QTimer::timeout, this, &ImageFrame::advance);
    // A placeholder tab; update removes it with the rest before adding the real ones.
    tabBar_->addTab(QString());
}

// The indexed and GIF buttons start hidden and appear only once setIndexedSource gives a source;
// update shows the sprite button only for more than one frame.
QWidget* ImageFrame::buildSaveButtons()
{
    auto* buttons = new QWidget;
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 2, 0, 0);
    auto* saveImage = new QPushButton("Save image");
    connect(saveImage, &QPushButton::clicked, this, &ImageFrame::onSaveImage);
    connect(saveSprite_, &QPushButton::clicked, this, &ImageFrame::onSaveSprite);
    saveIndexed_ = new QPushButton("Save indexed PNG");
    auto* indexedMenu = new QMenu(saveIndexed_);
    // false saves only the frame shown, true all frames as one sheet.
    connect(indexedMenu->addAction("Shown frame..."), &QAction::triggered, this, [this] { onSaveIndexed(false); });
    connect(indexedMenu->addAction("All frames as one sheet..."), &QAction::triggered, this,
            [this] { onSaveIndexed(true); });
    saveIndexed_->setMenu(indexedMenu);
    saveAnimation_ = new QPushButton("Save animated GIF");
    connect(saveAnimation_, &QPushButton::clicked, this, &ImageFrame::onSaveAnimation);
    grid->addWidget(saveImage, 0, 0);
    grid->addWidget(saveSprite_, 0, 1);
    grid->addWidget(saveIndexed_, 1, 0);
    grid->addWidget(saveAnimation_, 1, 1);
    grid->setColumnStretch(2, 1);
    saveIndexed_->setVisible(false);
    saveAnimation_->setVisible(false);
    return buttons;
}

QHBoxLayout* ImageFrame::row(QWidget* widget)
{
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 2, 0, 0);
    return row;
}

// The action belongs to the button, so connecting to the button's triggered fires on a click; name
// serves as tooltip and accessible name, text as the label.
QToolButton* ImageFrame::toolButton(QLayout* row, const QString& text, const QString& name, const QIcon& icon)
{
    auto* button = new QToolButton;
    auto* action = new QAction(icon, text, button);
    action->setToolTip(name);
    button->setDefaultAction(action);
    button->setAccessibleName(name);
    row->addWidget(button);
    return button;
}

// Buttons and shortcuts reach the same view slots. The zoom label shows the whole-number factor as
// a percentage, so a zoom of 3 reads 300%.
QWidget* ImageFrame::buildZoom()
{
    auto* zoom = new QWidget;
    QHBoxLayout* buttons = row(zoom);
    connect(toolButton(buttons, "Zoom in", "Zoom in"), &QToolButton::triggered, view_, &PictureView::zoomIn);
    connect(toolButton(buttons, "Zoom out", "Zoom out"), &QToolButton::triggered, view_, &PictureView::zoomOut);
    connect(toolButton(buttons, "1:1", "Actual size"), &QToolButton::triggered, view_, [this] { view_->setZoom(1); });
    connect(toolButton(buttons, "Fit", "Fit"), &QToolButton::triggered, view_, &PictureView::fit);
    connect(shortcutAction(this, "Zoom in", {QKeySequence::ZoomIn, QKeySequence("Ctrl+=")}), &QAction::triggered, view_,
            &PictureView::zoomIn);
    connect(shortcutAction(this, "Zoom out", {QKeySequence::ZoomOut}), &QAction::triggered, view_,
            &PictureView::zoomOut);
    connect(shortcutAction(this, "Actual size", {QKeySequence("Ctrl+0")}), &QAction::triggered, view_,
            [this] { view_->setZoom(1); });
    auto* zoomLabel = new QLabel("100%");
    zoomLabel->setAccessibleName("Zoom");
    connect(view_, &PictureView::zoomChanged, zoomLabel,
            [zoomLabel](int zoom) { zoomLabel->setText(QString::number(zoom * 100) + "%"); });
    buttons->addWidget(zoomLabel);
    buttons->addStretch();
    return zoom;
}

// The item order must match PictureView::Background, since the index is cast to it and set back
// from view_->background(). activated fires only on user choice, so the setCurrentIndex in
// onBackground does not call back here.
QWidget* ImageFrame::buildBackground()
{
    auto* background = new QWidget;
    QHBoxLayout* choice = row(background);
    background_ = new QComboBox;
    background_->addItems({"White", "Checkerboard", "Colour..."});
    background_->setCurrentIndex(view_->background());
    background_->setAccessibleName("Background");
    connect(background_, QOverload<int>::of(&QComboBox::activated), this, &ImageFrame::onBackground);
    auto* label = new QLabel("Background:");
    label->setBuddy(background_);
    choice->addWidget(label);
    choice->addWidget(background_);
    choice->addStretch();
    return background;
}

// Frame time runs 20 to 2000 ms in steps of 10 and sets the timer's interval, which starts at the
// same default.
QWidget* ImageFrame::buildPlayback()
{
    auto* playback = new QWidget;
    QHBoxLayout* buttons = row(playback);
    connect(toolButton(buttons, "Previous", "Previous frame", style()->standardIcon(QStyle::SP_MediaSkipBackward)),
            &QToolButton::triggered, this, [this] { step(-1); });
    playButton_ = toolButton(buttons, "Play", "Play", style()->standardIcon(QStyle::SP_MediaPlay));
    connect(playButton_, &QToolButton::triggered, this, [this] { playing() ? pause() : play(); });
    connect(toolButton(buttons, "Next", "Next frame", style()->standardIcon(QStyle::SP_MediaSkipForward)),
            &QToolButton::triggered, this, [this] { step(1); });
    frameTime_ = new QSpinBox;
    frameTime_->setRange(20, 2000);
    frameTime_->setSingleStep(10);
    frameTime_->setValue(DEFAULT_FRAME_MS);
    frameTime_->setSuffix(" ms");
    frameTime_->setToolTip("Time each frame is shown");
    frameTime_->setAccessibleName("Frame time");
    connect(frameTime_, QOverload<int>::of(&QSpinBox::valueChanged), &timer_,
            [this](int ms) { timer_.setInterval(ms); });
    timer_.setInterval(DEFAULT_FRAME_MS);
    auto* label = new QLabel("Frame time:");
    label->setBuddy(frameTime_);
    buttons->addSpacing(8);
    buttons->addWidget(label);
    buttons->addWidget(frameTime_);
    buttons->addStretch();
    return playback;
}

// GIF saving needs more than one frame as well as a source, the same rule update keeps when the
// count changes.
void ImageFrame::setIndexedSource(std::function<IndexedPicture()> source)
{
    indexed_ = std::move(source);
    saveIndexed_->setVisible(bool(indexed_));
    saveAnimation_->setVisible(indexed_ && count_ > 1);
}

QLabel* ImageFrame::picture() const
{
    return view_->label();
}

// The pointer is kept, not the pixels: the caller's frames must stay alive until the next update.
// Re-adding tabs selects the first one, which draws frame 0 through onFrameSelect. With no frames
// the slider range is 0 to 0; a 320 by 200 picture at zoom 2 is fixed at 640 by 400.
void ImageFrame::update(uint8_t** frames, unsigned int width, unsigned int height, unsigned int count)
{
    // Removing tabs selects others; with no frames set that shows nothing.
    frames_ = nullptr;
    while (tabBar_->count() > 0)
        tabBar_->removeTab(0);
    frames_ = frames;
    width_ = width;
    height_ = height;
    count_ = count;
    tabBar_->setVisible(count > 1);
    saveSprite_->setVisible(count > 1);
    saveAnimation_->setVisible(indexed_ && count > 1);
    playback_->setVisible(count > 1);
    slider_->setVisible(count > 1);
    slider_->setRange(0, count > 0 ? static_cast<int>(count) - 1 : 0);
    for (unsigned int i = 0; i < count; ++i)
        tabBar_->addTab(QString::number(i + 1));
    picture()->setFixedSize(static_cast<int>(width) * view_->zoom(), static_cast<int>(height) * view_->zoom());
}

// Guards against the -1 index of an empty bar and against a null frames_ during update. The QImage
// wraps the buffer as 4 bytes a pixel without copying it.
void ImageFrame::onFrameSelect()
{
    const int current = tabBar_->currentIndex();
    if (!frames_ || current < 0 || unsigned(current) >= count_)
        return;
    const QSignalBlocker quiet(slider_);
    slider_->setValue(current);
    view_->setImage(
        QImage(frames_[current], static_cast<int>(width_), static_cast<int>(height_), QImage::Format_RGBA8888));
}

// For a custom colour the dialog is asked; an invalid colour from a cancel keeps the old
// background, and the combo is reset to what the view really shows so a cancel undoes the
// selection.
void ImageFrame::onBackground(int choice)
{
    if (choice != PictureView::COLOUR) {
        view_->setBackground(static_cast<PictureView::Background>(choice));
        return;
    }
    const QColor colour = askColour(view_->backgroundColour());
    if (colour.isValid())
        view_->setBackground(PictureView::COLOUR, colour);
    background_->setCurrentIndex(view_->background());
}

// A set loop is used only when its frame count matches the frames shown; otherwise, say after
// update changed the count, every frame plays and wraps to the first.
AnimationLoop ImageFrame::loop() const
{
    return loop_ && loop_->frames() == count_ ? *loop_ : AnimationLoop(count_, true, 0);
}

// Fewer than two frames give nothing to play.
void ImageFrame::play()
{
    if (count_ < 2)
        return;
    // Playing from the frame where playback rests starts the animation over.
    if (loop().holds(static_cast<unsigned int>(tabBar_->currentIndex())))
        showFrame(0);
    timer_.start();
    showPlaying(true);
}

void ImageFrame::pause()
{
    timer_.stop();
    showPlaying(false);
}

void ImageFrame::showPlaying(bool playing)
{
    const QString text = playing ? "Pause" : "Play";
    playButton_->defaultAction()->setText(text);
    playButton_->defaultAction()->setToolTip(text);
    playButton_->defaultAction()->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playButton_->setAccessibleName(text);
}

// Wraps both ways: with 4 frames, stepping -1 from frame 0 gives ((0-1)%4+4)%4 = 3.
void ImageFrame::step(int frames)
{
    if (count_ == 0)
        return;
    const int count = static_cast<int>(count_);
    showFrame(((tabBar_->currentIndex() + frames) % count + count) % count);
}

// An empty bar reports -1, clamped to 0. If the next frame is where playback holds, it pauses on
// showing it rather than one tick later.
void ImageFrame::advance()
{
    const auto current = static_cast<unsigned int>(std::max(tabBar_->currentIndex(), 0));
    const AnimationLoop rule = loop();
    if (rule.holds(current)) {
        pause();
        return;
    }
    showFrame(static_cast<int>(rule.next(current)));
    if (rule.holds(rule.next(current)))
        pause();
}

void ImageFrame::showFrame(int frame)
{
    tabBar_->setCurrentIndex(frame);
}

void ImageFrame::onSaveImage()
{
    const int current = tabBar_->currentIndex();
    if (!frames_ || current < 0 || unsigned(current) >= count_)
        return;
    save(frames_[current], width_, height_);
}

// px2sprite returns a new buffer and its size through the two pointers; the unique_ptr frees it
// after save returns, as writing happens inside save.
void ImageFrame::onSaveSprite()
{
    if (!frames_ || count_ == 0)
        return;
    uint32_t sheetWidth = 0;
    uint32_t sheetHeight = 0;
    std::unique_ptr<uint8_t[]> sheet(Convert::px2sprite(frames_, width_, height_, count_, &sheetWidth, &sheetHeight));
    save(sheet.get(), sheetWidth, sheetHeight);
}

// The lambda keeps a raw pointer, which holds only because saveWith calls it before returning.
void ImageFrame::save(uint8_t* pixels, unsigned int width, unsigned int height)
{
    saveWith("Save image", FILTER,
             [pixels, width, height](const std::string& path) { Convert::imageWrite(path, pixels, width, height); });
}

// The indexed picture is built only after a name is chosen, inside the write, so a failure to
// build it is also shown as a save error.
void ImageFrame::onSaveIndexed(bool sheet)
{
    const int current = tabBar_->currentIndex();
    if (!indexed_ || current < 0 || unsigned(current) >= count_)
        return;
    saveWith("Save indexed PNG", "Indexed PNG (*.png)", [this, sheet, current](const std::string& path) {
        const IndexedPicture all = indexed_();
        const IndexedPicture picture = sheet ? all.sheet() : all.single(static_cast<unsigned int>(current));
        IndexedImage::fromPicture(picture).write(path);
    });
}

// Loop rule and frame time are taken at the click, before the dialog opens, and captured by value.
void ImageFrame::onSaveAnimation()
{
    if (!indexed_ || count_ == 0)
        return;
    const AnimationLoop rule = loop();
    const auto ms = static_cast<unsigned int>(frameTime_->value());
    saveWith("Save animated GIF", "Animated GIF (*.gif)",
             [this, rule, ms](const std::string& path) { GifWrite::write(path, indexed_(), rule, ms); });
}

// An empty name after withSuffix means the dialog was cancelled. saved is emitted only when the
// write returns; any std::exception becomes an error box, its message escaped because the box text
// is HTML.
void ImageFrame::saveWith(const QString& caption, const QString& filter,
                          const std::function<void(const std::string&)>& write)
{
    const QString name = SaveName::withSuffix(askSaveFile(caption, proposedName, filter), filter);
    if (name.isEmpty())
        return;
    try {
        write(name.toStdString());
        emit saved(name);
    } catch (const std::exception& e) {
        showError("Error", "<b>Could not save image.</b><br><br>" + QString::fromStdString(e.what()).toHtmlEscaped());
    }
}

} // namespace tazek::Tool::Gui
