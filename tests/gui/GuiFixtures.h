// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/Fixtures.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <ostream>

class QGridLayout;
class QLabel;
class QWidget;

namespace tazek::Tool::Gui {
class MainWindow;
}

// Lets test failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Entries, installations and event-loop helpers for the window's tests.
namespace tazek::Test {

// A cursor entry whose palette colour k is (k mod 64, `green`, 63 - k mod 64) in DAC values and
// whose images hold index (pixel + image) mod 256.
Bytes cursorEntry(uint8_t green);
// A raw graphic of `frames` frames whose pixel p of frame f has index (p + f + first) mod 256;
// with `partSize` above 0 it carries a palette part from `partOffset`, colour i being
// (63, i, 0) in DAC values.
Bytes rawGraphic(uint16_t width, uint16_t height, uint16_t frames, uint8_t first = 0, uint16_t partOffset = 0,
                 uint16_t partSize = 0);
Bytes fontEntry();
Bytes textEntry();

// A fixture installation of the game:
//   BEAMS:   0 graphic with a palette part (palette from FONTS 3 and itself), 1 graphic of 3 frames
//            (palette from FONTS 3), 2 sound, 3 empty of 22 bytes, 4 empty of 0 bytes
//   FONTS:   0 to 3 cursor sets
//   HELP:    tagged; 0 graphic that no table names a palette for, 1 unknown, 2 text, 3 leader,
//            4 race, 5 abcost, 6 font
//   LOGO:    0 graphic with a palette part (its own source)
struct Installation
{
    Installation();
    std::string path(const std::string& base) const { return folder.file(base + ".LBX"); }
    TempDir folder;
};

// Runs the event loop until `done` holds or a few seconds pass; returns `done()`.
bool waitFor(const std::function<bool()>& done);
// Deletes the widgets whose deletion was deferred.
void flushDeletions();
// A window that has finished loading `directory`.
void loadAndWait(Tool::Gui::MainWindow& window, const std::string& directory);
// Selects the archive node `archive`, or its entry node `entry` when that is given.
void select(Tool::Gui::MainWindow& window, const QString& archive, int entry = -1);
// The archive tree as "ARCHIVE:entry,entry ARCHIVE:entry".
std::string treeText(Tool::Gui::MainWindow& window);
// The text of the label that is the grid's first item, or empty.
QString gridLabel(QGridLayout* grid);
// The widget of the grid's item `position`, or null.
QWidget* gridWidget(QGridLayout* grid, int position);

} // namespace tazek::Test
