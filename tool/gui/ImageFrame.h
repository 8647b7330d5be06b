#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QTabBar;

namespace tazek::Tool::Gui {

// Shows one frame of a multi-frame picture at its natural size on white, with a tab per frame,
// and saves the shown frame or all frames as one sprite sheet.
class ImageFrame : public QWidget
{
    Q_OBJECT

public:
    ImageFrame();

    // Shows `count` frames of width × height RGBA pixels, borrowed until the next update.
    void update(uint8_t** frames, unsigned int width, unsigned int height, unsigned int count);
    void onFrameSelect();
    void onSaveImage();
    void onSaveSprite();
    void save(uint8_t* pixels, unsigned int width, unsigned int height);

    QTabBar* tabBar() const { return tabBar_; }
    QLabel* picture() const { return picture_; }
    QPushButton* saveSpriteButton() const { return saveSprite_; }

    // The name the save dialog proposes.
    QString proposedName;
    // Asks for the file to save to; an empty name means cancelled. Tests replace it.
    std::function<QString()> askSaveName;
    // Shows a critical message box; tests replace it.
    std::function<void(const QString& title, const QString& text)> showError;

signals:
    void saved(const QString& _path);

private:
    QPushButton* saveSprite_;
    QLabel* picture_;
    QTabBar* tabBar_;
    uint8_t** frames_ = nullptr;
    unsigned int width_ = 1;
    unsigned int height_ = 1;
    unsigned int count_ = 1;
};

} // namespace tazek::Tool::Gui
