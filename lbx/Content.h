// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace tazek::Lbx {

// One entry of an archive, or a loose file of the same kind: a name, the bytes it owns and
// the typed view that type detection chose for them.
class Content
{
public:
    // A fixed underlying type keeps values outside the table well-defined: they are "invalid".
    enum TYPE : int {
        ABCOST = 0,
        CURSOR = 1,
        EMPTY = 2,
        FONT = 3,
        GRAPHIC = 4,
        LEADER = 5,
        RACE = 6,
        SOUND = 7,
        TEXT = 8,
        UNKNOWN = 9
    };

    class AbstractContent;
    class Write;
    class Palette;
    class Abcost;
    class Cursor;
    class Empty;
    class Font;
    class Graphic;
    class Leader;
    class Race;
    class Sound;
    class Text;
    class Unknown;

    Content();
    // Takes ownership of `data`, which must come from new[].
    Content(std::string name, char* data, unsigned int size);
    explicit Content(std::string path);
    Content(const Content& other);
    Content& operator=(const Content&) = delete;
    virtual ~Content();

    char* data() const;
    unsigned int size() const;
    TYPE type() const;
    std::string typeStr() const;
    static std::string typeStr(TYPE type);
    std::string info() const;
    // The description line with `contentInfo` in place of the view's own.
    std::string info(const std::string& contentInfo) const;
    std::string contentInfo() const;
    // A new entry re-encoded from this one with every byte compared; the caller owns it.
    Content* debugCreate();
    // Replaces the file at `path` only once every byte is on disk.
    void write(std::string path) const;

    Abcost* abcost() const;
    Cursor* cursor() const;
    Font* font() const;
    Graphic* graphic() const;
    Leader* leader() const;
    Race* race() const;
    Sound* sound() const;
    Text* text() const;

    // The first view in detection order that accepts the bytes; the caller owns it, not the bytes.
    AbstractContent* gen(std::string name, char* data, unsigned int size);

private:
    template <class View>
    View* view(TYPE wanted) const;

    std::unique_ptr<char[]> bytes_;
    std::unique_ptr<AbstractContent> view_;
};

} // namespace tazek::Lbx
