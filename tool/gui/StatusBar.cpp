// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/StatusBar.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace tazek::Tool::Gui {

// Both children are parented to the frame, so Qt deletes them with it.
StatusBar::StatusBar() : progressBar_(new QProgressBar(this)), label_(new QLabel(this))
{
    setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    progressBar_->setRange(0, 100);
    // Plain text makes a name containing '<' show as typed rather than as markup.
    label_->setTextFormat(Qt::PlainText);
    // The fixed horizontal policy keeps the bar at its size hint, leaving the rest of the row to
    // the label.
    progressBar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout->addWidget(progressBar_, 0, 0);
    layout->addWidget(label_, 0, 1);
    // The bar starts hidden and appears only through showProgress.
    setProgressVisible(false);
}

void StatusBar::setProgressVisible(bool visible)
{
    progressBar_->setVisible(visible);
}

QString StatusBar::text() const
{
    return label_->text();
}

bool StatusBar::isProgressVisible() const
{
    // isHidden is used rather than isVisible so the answer holds even while the status bar itself
    // is not on screen.
    return !progressBar_->isHidden();
}

void StatusBar::showProgress()
{
    setProgressVisible(true);
}

void StatusBar::hideProgress()
{
    setProgressVisible(false);
}

void StatusBar::setProgress(int _value)
{
    progressBar_->setValue(_value);
}

void StatusBar::setText(std::string _text)
{
    label_->setText(QString::fromStdString(_text));
}

} // namespace tazek::Tool::Gui
