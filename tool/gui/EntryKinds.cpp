// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/EntryKinds.h"

#include "tool/gui/AbcostFrame.h"
#include "tool/gui/CursorFrame.h"
#include "tool/gui/FontFrame.h"
#include "tool/gui/GraphicFrame.h"
#include "tool/gui/RecordFrame.h"
#include "tool/gui/SoundFrame.h"
#include "tool/gui/TextFrame.h"

#include <stdexcept>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

namespace {

// One instance per frame class gives each row a plain function pointer of the Frame type; the
// frame's constructor may throw.
template <class F>
ContentFrame* open(File** files, File::LBX_FILE file, unsigned int index)
{
    return new F(files, file, index);
}

} // namespace

const std::vector<EntryKinds::Kind>& EntryKinds::all()
{
    // Built once, on the first call, and never changed; the & in each filter text marks the menu's
    // shortcut letter. Empty and unknown entries are left out of the menu and have no frame, so
    // the pane shows their note instead. Leaders and races share RecordFrame.
    static const std::vector<Kind> kinds = {
        {Content::ABCOST, "A&bility Cost", "only show ability costs", true, ":images/tool-abcost.png",
         &open<AbcostFrame>, nullptr},
        {Content::CURSOR, "&Cursor", "only show cursors", true, ":images/tool-cursor.png", &open<CursorFrame>, nullptr},
        {Content::EMPTY, "&Empty", "only show empty files", false, ":images/tool-empty.png", nullptr,
         [](const Content& entry) {
             // The note text carries HTML markup; an empty entry of exactly 22 bytes gets the
             // extra quotation line.
             return Note{"empty file",
                         std::string("For some reason empty files are used as placeholders.") +
                             (entry.size() == 22 ? "<br><br><i>\"I like both - cats and dogs.\"</i>" : "")};
         }},
        {Content::FONT, "&Font", "only show fonts", true, ":images/tool-font.png", &open<FontFrame>, nullptr},
        {Content::GRAPHIC, "&Graphic", "only show graphics", true, ":images/tool-graphic.png", &open<GraphicFrame>,
         nullptr},
        {Content::LEADER, "&Leader", "only show leaders", true, ":images/tool-leader.png", &open<RecordFrame>, nullptr},
        {Content::RACE, "&Race", "only show races", true, ":images/tool-race.png", &open<RecordFrame>, nullptr},
        {Content::SOUND, "&Sound", "only show sounds", true, ":images/tool-sound.png", &open<SoundFrame>, nullptr},
        {Content::TEXT, "&Text", "only show texts", true, ":images/tool-text.png", &open<TextFrame>, nullptr},
        {Content::UNKNOWN, "&Unknown", "only show unknown files", false, ":images/tool-unknown.png", nullptr,
         [](const Content&) {
             return Note{"unknown file", "<i>\"The deaf will always think the dancers are crazy.\"</i>"};
         }},
    };
    return kinds;
}

const EntryKinds::Kind& EntryKinds::of(Content::TYPE type)
{
    // A linear search that returns the first row of that type; a type with no row throws.
    for (const Kind& kind : all())
        if (kind.type == type)
            return kind;
    throw std::runtime_error("unhandled content");
}

} // namespace tazek::Tool::Gui
