// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <string>

class QFormLayout;

namespace tazek::Tool::Gui {

// A video of the installation: the facts of its header, or why they cannot be read.
class VideoFrame : public QWidget
{
    Q_OBJECT

public:
    explicit VideoFrame(const std::string& path);

    QFormLayout* facts() const { return facts_; }

private:
    QFormLayout* facts_;
};

} // namespace tazek::Tool::Gui
