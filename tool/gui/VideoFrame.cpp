// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/VideoFrame.h"

#include "lbx/Video.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace tazek::Tool::Gui {

VideoFrame::VideoFrame(const std::string& path) : facts_(new QFormLayout)
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("<b>" + QString::fromStdString(path).toHtmlEscaped() + "</b>");
    layout->addWidget(title);
    layout->addLayout(facts_);
    try {
        const Lbx::Video video(path);
        facts_->addRow("type", new QLabel("video (SMK" + QString(video.version()) + ", " +
                                          QString::number(video.fileSize()) + " bytes)"));
        for (const auto& [label, value] : video.details())
            facts_->addRow(QString::fromStdString(label), new QLabel(QString::fromStdString(value)));
    } catch (const std::exception& e) {
        facts_->addRow("error", new QLabel(QString::fromStdString(e.what())));
    }
    layout->addStretch(1);
}

} // namespace tazek::Tool::Gui
