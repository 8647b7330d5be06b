// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"
#include "lbx/File.h"

#include <string>
#include <vector>

namespace tazek::Tool::Gui {

class ContentFrame;

// What the window does with each kind of entry: the View menu's filter that shows only that kind,
// the icon of its entries in the tree, and what the content pane shows for one. A new kind is one
// row here, its icon in tool.qrc and its frame.
class EntryKinds
{
public:
    // Builds the pane's frame for an entry; throws when the entry cannot be shown.
    using Frame = ContentFrame* (*)(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

    struct Note
    {
        std::string title;
        std::string text;
    };

    struct Kind
    {
        Lbx::Content::TYPE type;
        // The View menu's filter: its text, its status tip, and whether the menu shows it.
        const char* filter;
        const char* tip;
        bool listed;
        const char* icon;
        // The pane opens this frame; without one, it shows the note instead.
        Frame frame;
        Note (*note)(const Lbx::Content& entry);
    };

    EntryKinds() = delete;

    static const std::vector<Kind>& all();
    // Throws for a type without a row.
    static const Kind& of(Lbx::Content::TYPE type);
};

} // namespace tazek::Tool::Gui
