#include "tool/gui/ImageFrame.h"

#include "tool/Convert.h"
#include "tool/gui/SaveName.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <memory>
#include <stdexcept>

namespace tazek::Tool::Gui {

namespace {

const char* const FILTER = "Image Files (*.png *.jpg)";

} // namespace

ImageFrame::ImageFrame()
    : askSaveName([this] { return SaveName::ask(this, "Save image", proposedName, FILTER); }),
      showError([this](const QString& title, const QString& text) {
          QMessageBox::critical(this, title, text, QMessageBox::Ok);
      }),
      saveSprite_(new QPushButton("Save sprite")), picture_(new QLabel), tabBar_(new QTabBar)
{
    auto* layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabBar_, 0, 0);
    connect(tabBar_, &QTabBar::currentChanged, this, &ImageFrame::onFrameSelect);

    picture_->setStyleSheet("background-color: #FFFFFF;");
    auto* scroll = new QScrollArea;
    scroll->setWidget(picture_);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll, 1, 0);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    auto* saveImage = new QPushButton("Save image");
    connect(saveImage, &QPushButton::clicked, this, &ImageFrame::onSaveImage);
    connect(saveSprite_, &QPushButton::clicked, this, &ImageFrame::onSaveSprite);
    row->addWidget(saveImage, 0);
    row->addWidget(saveSprite_, 0);
    layout->addWidget(buttons, 2, 0);

    tabBar_->addTab(QString());
}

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
    for (unsigned int i = 0; i < count; ++i)
        tabBar_->addTab(QString::number(i + 1));
    picture_->setFixedSize(static_cast<int>(width), static_cast<int>(height));
}

void ImageFrame::onFrameSelect()
{
    const int current = tabBar_->currentIndex();
    if (!frames_ || current < 0 || unsigned(current) >= count_)
        return;
    const QImage image(frames_[current], static_cast<int>(width_), static_cast<int>(height_), QImage::Format_RGBA8888);
    picture_->setPixmap(QPixmap::fromImage(image));
}

void ImageFrame::onSaveImage()
{
    const int current = tabBar_->currentIndex();
    if (!frames_ || current < 0 || unsigned(current) >= count_)
        return;
    save(frames_[current], width_, height_);
}

void ImageFrame::onSaveSprite()
{
    if (!frames_ || count_ == 0)
        return;
    uint32_t sheetWidth = 0;
    uint32_t sheetHeight = 0;
    std::unique_ptr<uint8_t[]> sheet(Convert::px2sprite(frames_, width_, height_, count_, &sheetWidth, &sheetHeight));
    save(sheet.get(), sheetWidth, sheetHeight);
}

void ImageFrame::save(uint8_t* pixels, unsigned int width, unsigned int height)
{
    const QString name = SaveName::withSuffix(askSaveName(), FILTER);
    if (name.isEmpty())
        return;
    try {
        Convert::imageWrite(name.toStdString(), pixels, width, height);
        emit saved(name);
    } catch (const std::exception& e) {
        showError("Error", "<b>Could not save image.</b><br><br>" + QString::fromStdString(e.what()).toHtmlEscaped());
    }
}

} // namespace tazek::Tool::Gui
