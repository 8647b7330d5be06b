// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/GuiFixtures.h"

#include "tests/support/EntryBytes.h"
#include "tests/support/GraphicFixtures.h"
#include "tool/gui/MainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tazek::Test {

Bytes cursorEntry(uint8_t green)
{
    // Each colour's first three bytes hold DAC values times four. For k = 65 and green 10 that
    // gives 65 mod 64 × 4 = 4, 10 × 4 = 40 and (63 − 1) × 4 = 248.
    Palette palette(Lbx::Content::Palette::BYTES);
    for (unsigned int k = 0; k < Lbx::Content::Palette::COLOURS; ++k) {
        palette[4 * k] = static_cast<uint8_t>(k % 64 * 4);
        palette[4 * k + 1] = static_cast<uint8_t>(green * 4);
        palette[4 * k + 2] = static_cast<uint8_t>((63 - k % 64) * 4);
    }
    // Image i's pixel p holds (p + i) mod 256, so pixel 0 of image 0 is index 0 and pixel 1 is
    // index 1.
    return cursorSet(palette, [](unsigned int image, unsigned int pixel) { return uint8_t((pixel + image) % 256); });
}

Bytes rawGraphic(uint16_t width, uint16_t height, uint16_t frames, uint8_t first, uint16_t partOffset,
                 uint16_t partSize)
{
    // The product is taken in 32 bits so that two 16-bit sizes cannot overflow it.
    const uint32_t pixels = uint32_t(width) * height;
    GraphicSpec spec;
    spec.width = width;
    spec.height = height;
    spec.flags = Graphic::RAW;
    // With a part size of 0 only RAW is set and no part is added. Otherwise PALETTE is set and one
    // colour per index is added from partOffset. Its varying component wraps at 64 so it stays a
    // DAC value.
    if (partSize) {
        spec.flags |= Graphic::PALETTE;
        spec.paletteOffset = partOffset;
        for (uint16_t i = 0; i < partSize; ++i)
            spec.palette.push_back({0, 63, uint8_t(i % 64), 0});
    }
    for (uint32_t f = 0; f < frames; ++f) {
        Bytes frame;
        for (uint32_t p = 0; p < pixels; ++p)
            put1(frame, (p + f + first) % 256);
        spec.frames.push_back(frame);
    }
    return graphicBytes(spec);
}

Bytes fontEntry()
{
    return fontEntry({0, 0, 0, 0, 0, 0}, 0, 0);
}

Bytes textEntry()
{
    Bytes bytes;
    put2(bytes, 2);
    put2(bytes, 5);
    // Building the string with an explicit length keeps the embedded NUL and the five characters
    // after it. Construction from a plain char pointer would stop at "ab".
    putText(bytes, std::string("ab\0zzhello", 10));
    return bytes;
}

namespace {

// Fills `size` bytes with `fill`, then overwrites the start with `head` and the end with `tail`.
// Each of head and tail must be no longer than `size`.
Bytes filled(size_t size, char fill, const Bytes& head = {}, const Bytes& tail = {})
{
    Bytes bytes(size, fill);
    std::copy(head.begin(), head.end(), bytes.begin());
    std::copy(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size()));
    return bytes;
}

} // namespace

Installation::Installation()
{
    // BEAMS 3 is the 22-byte text "cats rule dogs drool\r\n", which the window lists as empty, and
    // BEAMS 4 is an entry of no bytes.
    writeFile(path("BEAMS"), archive({rawGraphic(4, 2, 1, 16, 16, 4), rawGraphic(3, 3, 3, 1), wave(8),
                                      text("cats rule dogs drool\r\n"), Bytes()}));
    writeFile(path("FONTS"), archive({cursorEntry(0), cursorEntry(10), cursorEntry(20), cursorEntry(30)}));
    // The trailing `true` writes HELP as a tagged archive. It is the only archive the Modified
    // filter lists.
    writeFile(path("HELP"),
              archive({rawGraphic(2, 2, 1), Bytes{1, 2, 3, 4, 5}, textEntry(), filled(3957, '\xFF'),
                       filled(407, '\xFF', {13, 0, 31, 0}), filled(56, '\xFF', {}, {0, 0, 0, 0}), fontEntry()},
                      true));
    writeFile(path("LOGO"), archive({rawGraphic(2, 1, 1, 0, 0, 2)}));
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 10 seconds, running events for up to 10 ms and sleeping 1 ms on each pass.
    // done() is checked once more at the end, so a condition met right at the deadline still
    // counts.
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

void flushDeletions()
{
    // Runs the pending deferred deletions now, so objects scheduled with deleteLater are destroyed
    // without entering an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void loadAndWait(Tool::Gui::MainWindow& window, const std::string& directory)
{
    // A fatal assertion in a helper returns only from the helper. A caller that needs the load
    // must check for failure itself or go on with a table that may be missing.
    ASSERT_TRUE(window.load(directory));
    ASSERT_TRUE(waitFor([&] { return window.files() && !window.worker(); }));
}

void select(Tool::Gui::MainWindow& window, const QString& archive, int entry)
{
    // The tree's model is a QStandardItemModel. findItems searches only the top-level archive
    // nodes.
    auto* model = static_cast<QStandardItemModel*>(window.archiveTree()->model());
    const QList<QStandardItem*> found = model->findItems(archive);
    ASSERT_EQ(found.size(), 1) << archive.toStdString();
    QStandardItem* node = found.first();
    if (entry >= 0) {
        QStandardItem* child = nullptr;
        // Entry nodes are matched by their number text. If several matched, the last would win.
        for (int row = 0; row < node->rowCount(); ++row) {
            if (node->child(row)->text() == QString::number(entry))
                child = node->child(row);
        }
        ASSERT_NE(child, nullptr) << archive.toStdString() << " " << entry;
        node = child;
    }
    // Replacing the selection lets the window react as it does to a click, so the content pane
    // shows the entry.
    window.archiveTree()->selectionModel()->select(node->index(), QItemSelectionModel::ClearAndSelect);
}

std::string treeText(Tool::Gui::MainWindow& window)
{
    auto* model = static_cast<QStandardItemModel*>(window.archiveTree()->model());
    std::string text;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem* node = model->item(row);
        // Archives are separated by a space and entries by a comma, with a colon after each
        // archive's name.
        text += (row ? " " : "") + node->text().toStdString() + ":";
        for (int child = 0; child < node->rowCount(); ++child)
            text += (child ? "," : "") + node->child(child)->text().toStdString();
    }
    return text;
}

QWidget* gridWidget(QGridLayout* grid, int position)
{
    QLayoutItem* item = grid->itemAt(position);
    // itemAt returns null for an out-of-range position, which is passed on as a null widget.
    return item ? item->widget() : nullptr;
}

QString gridLabel(QGridLayout* grid)
{
    auto* label = qobject_cast<QLabel*>(gridWidget(grid, 0));
    return label ? label->text() : QString();
}

} // namespace tazek::Test
