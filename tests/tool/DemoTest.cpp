// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "lbx/Magic.h"

#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

using Lbx::Content;
using Lbx::File;

// The demo game directory that the build makes beside bin/.
std::string demoDir()
{
    // TAZEK_TOOL_PATH holds the built tool's path. Cutting it at the last "/bin/" and appending
    // "/demo" gives the sibling folder, so "/x/build/bin/tazek-tool" becomes "/x/build/demo".
    const std::string tool = TAZEK_TOOL_PATH;
    return tool.substr(0, tool.rfind("/bin/")) + "/demo";
}

// Builds the archive path as demo folder + "/" + LBX_FILE_NAME(file) + ".LBX" and reads entry
// `index` from it. The unique_ptr takes the pointer File::at returns, so the caller owns and frees
// the content.
std::unique_ptr<Content> demoEntry(File::LBX_FILE file, unsigned int index)
{
    return std::unique_ptr<Content>(File::at(demoDir() + "/" + File::LBX_FILE_NAME(file) + ".LBX", index));
}

// The palette the window preselects for a graphic: the named cursor set's palette with the named
// palette part over it.
std::unique_ptr<uint8_t[]> tablePalette(File::LBX_FILE file, unsigned int index)
{
    // This stays empty when neither table names a source for the entry. The caller asserts it is
    // non-null, so an entry missing from both tables fails the test.
    std::unique_ptr<uint8_t[]> palette;
    File::LBX_FILE source = File::LBX_UNKNOWN;
    unsigned int entry = 0;
    if (Lbx::Magic::palInt(file, index, &source, &entry)) {
        std::unique_ptr<Content> cursor = demoEntry(source, entry);
        // The cursor content is destroyed at the end of this block, so the palette must keep the
        // buffer that paletteCopy hands over rather than a pointer into the cursor.
        palette.reset(cursor->cursor()->paletteCopy());
    }
    if (Lbx::Magic::palExt(file, index, &source, &entry)) {
        std::unique_ptr<Content> graphic = demoEntry(source, entry);
        // With a base palette from the cursor set, the graphic writes its palette part over that
        // buffer in place. Without a base, the graphic's own palette becomes the whole result.
        if (palette)
            graphic->graphic()->palette(palette.get());
        else
            palette.reset(graphic->graphic()->paletteCopy());
    }
    return palette;
}

// Every entry of every demo archive except FONTS is rendered with the palette the tables pick, so
// a table row that points at a wrong demo entry breaks rendering here.
TEST(Demo, everyDemoGraphicIsDrawnWithPalettesTheTablesFindInTheDemo)
{
    // The demo is a separate build target, so its absence skips the test instead of failing it.
    if (!exists(demoDir()))
        GTEST_SKIP() << "the demo target has not been built";
    const std::vector<std::string> names = listFolder(demoDir());
    // A folder with fewer than five archives means the demo build was incomplete.
    EXPECT_GE(names.size(), 5u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The archive enum is looked up from the name before the first dot: "MAINMENU.LBX" becomes
        // "MAINMENU".
        const File::LBX_FILE file = File::LBX_ENUM(name.substr(0, name.find('.')));
        ASSERT_NE(file, File::LBX_UNKNOWN);
        File archive(demoDir() + "/" + name);
        EXPECT_FALSE(archive.tagged()) << "the demo stands for the game as shipped";
        // For FONTS the loop condition is false from the start, so none of its entries are drawn
        // here. Its cursor sets are covered by the next test.
        for (unsigned int i = 0; i < archive.size() && file != File::FONTS; ++i) {
            SCOPED_TRACE(i);
            std::unique_ptr<uint8_t[]> palette = tablePalette(file, i);
            ASSERT_TRUE(palette);
            Content::Graphic* graphic = archive[i]->graphic();
            graphic->setPalette(palette.get());
            // Drawing must succeed once the palette is set; a throw would mean the chosen palette
            // does not fit the graphic.
            EXPECT_NO_THROW(graphic->pixarray());
        }
    }
}

// Seven FONTS entries are read as cursor sets, and no two of them may share a palette.
TEST(Demo, demoFontsHoldsCursorSetsWithDistinctPalettes)
{
    if (!exists(demoDir()))
        GTEST_SKIP() << "the demo target has not been built";
    std::vector<std::vector<uint8_t>> palettes;
    for (unsigned int index : {1, 2, 3, 4, 5, 6, 10}) {
        std::unique_ptr<Content> cursor = demoEntry(File::FONTS, index);
        const uint8_t* palette = cursor->cursor()->palette();
        // Each palette is compared by its first 1024 bytes, taken into an owned vector before the
        // cursor content is freed.
        palettes.emplace_back(palette, palette + 1024);
    }
    // Seven palettes give 21 pairs. A failure prints the positions in the index list, so "0 6"
    // means entries 1 and 10.
    for (size_t a = 0; a < palettes.size(); ++a)
        for (size_t b = a + 1; b < palettes.size(); ++b)
            EXPECT_NE(palettes[a], palettes[b]) << a << " " << b;
}

} // namespace
} // namespace tazek::Test
