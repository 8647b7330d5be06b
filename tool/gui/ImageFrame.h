// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/AnimationLoop.h"
#include "forms/IndexedPicture.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabBar;
class QToolButton;

namespace tazek::Tool::Gui {

class PictureView;

// Shows one frame of a multi-frame picture on white, with a tab per frame, and saves the shown
// frame or all frames as one sprite sheet. It zooms, plays the frames as an animation and, given
// the picture's indices, saves them as an indexed PNG or an animated GIF.
class ImageFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_FRAME_MS = 100;

    ImageFrame();

    // Shows `count` frames of width × height RGBA pixels, borrowed until the next update.
    void update(uint8_t** frames, unsigned int width, unsigned int height, unsigned int count);
    void onFrameSelect();
    void onSaveImage();
    void onSaveSprite();
    void save(uint8_t* pixels, unsigned int width, unsigned int height);

    // How playback goes on after the last frame; without one, it starts again at the first.
    void setLoop(const AnimationLoop& loop) { loop_ = loop; }
    void play();
    void pause();
    bool playing() const { return timer_.isActive(); }
    // Steps through all frames in turn, whatever the loop.
    void step(int frames);
    // Shows the next frame as playback does, and stops where playback holds.
    void advance();
    void onSaveIndexed(bool sheet);
    void onSaveAnimation();

    QTabBar* tabBar() const { return tabBar_; }
    QLabel* picture() const;
    PictureView* view() const { return view_; }
    QSlider* frameSlider() const { return slider_; }
    QSpinBox* frameTime() const { return frameTime_; }
    QPushButton* saveSpriteButton() const { return saveSprite_; }
    QPushButton* saveIndexedButton() const { return saveIndexed_; }
    QPushButton* saveAnimationButton() const { return saveAnimation_; }

    // The name every save dialog proposes.
    QString proposedName;
    // Asks for the file to save to, proposing `proposed`; an empty name means cancelled. Tests
    // replace it.
    std::function<QString(const QString& caption, const QString& proposed, const QString& filter)> askSaveFile;
    // Asks for the background colour; an invalid colour means cancelled. Tests replace it.
    std::function<QColor(const QColor& current)> askColour;
    // Shows a critical message box; tests replace it.
    std::function<void(const QString& title, const QString& text)> showError;
    // The shown picture as palette indices; without it the indexed saves are hidden.
    void setIndexedSource(std::function<IndexedPicture()> source);

signals:
    void saved(const QString& _path);

private:
    // Each a row of its own, so that every control stays in view beside the palette.
    QWidget* buildZoom();
    QWidget* buildBackground();
    QWidget* buildPlayback();
    QWidget* buildSaveButtons();
    static QHBoxLayout* row(QWidget* widget);
    // A button in `row` that shows `icon`, or `text` without one, and is announced as `name`.
    static QToolButton* toolButton(QLayout* row, const QString& text, const QString& name, const QIcon& icon = {});
    void showPlaying(bool playing);
    void onBackground(int choice);
    void showFrame(int frame);
    AnimationLoop loop() const;
    // Asks for a file name, writes through `write` and reports the file saved or the failure.
    void saveWith(const QString& caption, const QString& filter, const std::function<void(const std::string&)>& write);

    QPushButton* saveSprite_;
    PictureView* view_;
    QTabBar* tabBar_;
    uint8_t** frames_ = nullptr;
    unsigned int width_ = 1;
    unsigned int height_ = 1;
    unsigned int count_ = 1;
    QSlider* slider_;
    QWidget* playback_ = nullptr;
    QToolButton* playButton_ = nullptr;
    QSpinBox* frameTime_ = nullptr;
    QComboBox* background_ = nullptr;
    QPushButton* saveIndexed_ = nullptr;
    QPushButton* saveAnimation_ = nullptr;
    QTimer timer_;
    std::optional<AnimationLoop> loop_;
    std::function<IndexedPicture()> indexed_;
};

} // namespace tazek::Tool::Gui
