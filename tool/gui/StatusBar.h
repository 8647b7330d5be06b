// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

#include <string>

class QLabel;
class QProgressBar;

namespace tazek::Tool::Gui {

// The window's status line: a progress bar, shown while a directory loads, and one line of text.
class StatusBar : public QFrame
{
    Q_OBJECT

public:
    StatusBar();

    void setProgressVisible(bool visible);
    QString text() const;
    bool isProgressVisible() const;

public slots:
    void showProgress();
    void hideProgress();
    void setProgress(int _value);
    void setText(std::string _text);

private:
    QProgressBar* progressBar_;
    QLabel* label_;
};

} // namespace tazek::Tool::Gui
