// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/generator/Installation.h"

#include "bench/generator/Canvas.h"
#include "bench/generator/Lettering.h"
#include "bench/generator/Random.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/Empty.h"
#include "lbx/Font.h"
#include "lbx/Glass.h"
#include "lbx/Graphic.h"
#include "lbx/Leader.h"
#include "lbx/Magic.h"
#include "lbx/Palette.h"
#include "lbx/Race.h"
#include "lbx/Sound.h"
#include "lbx/SoundNames.h"
#include "lbx/Text.h"
#include "lbx/Write.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <sys/stat.h>

namespace tazek::Bench {

using Lbx::Content;
using Lbx::File;
using Graphic = Content::Graphic;

namespace {

constexpr unsigned int COLORS = 256;
constexpr unsigned int RAMPS = 16;
constexpr unsigned int SAMPLE_RATE = 22050;
constexpr double PI = 3.14159265358979323846;

// What an archive holds, guessed from its name as the game names its archives.
enum class Kind { SCREENS, SPRITES, ANIMATIONS, TEXTS, SOUNDS, FONTS, RECORDS };

// True only when `prefix` matches at position 0, because rfind starting at 0 cannot look at any
// later position. An empty prefix matches every name.
bool startsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

// Whole-name equality only, so "SOUND" does not match "SOUNDX". An empty list gives false.
bool isOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The tests run in order and the first match wins. So a name that passes an earlier test keeps
// that kind even when a later, looser substring test would also fit it. Any name that matches
// nothing falls back to SCREENS.
Kind kindOf(File::LBX_FILE file)
{
    const std::string name = File::LBX_FILE_NAME(file);
    if (startsWith(name, "FONTS") || name == "IFONTS")
        return Kind::FONTS;
    if (isOneOf(name, {"SOUND", "STREAM", "STREAMHD"}))
        return Kind::SOUNDS;
    if (startsWith(name, "HERODAT") || isOneOf(name, {"RACESTUF", "FILEDATA", "NDATA", "PLAYSPEC"}))
        return Kind::RECORDS;
    // find("FIN") matches the three letters anywhere in the name, not only at its start.
    if (startsWith(name, "TANM_") || startsWith(name, "SR_R") || name.find("FIN") != std::string::npos ||
        isOneOf(name, {"INTRO", "CREDITS", "DIPLOMAT", "ANTAROOM", "LOGO", "GENWINFN"}))
        return Kind::ANIMATIONS;
    if (startsWith(name, "BLDG") ||
        isOneOf(name, {"SHIPS",    "CMBTSHP",  "BEAMS",    "CMBTMISL", "CMBTFGTR", "CMBTSFX", "CMBTPLNT",
                       "COLVEGGI", "COLROADS", "RACEICON", "PLANETS",  "FLTICONS", "FLEET",   "OFFICER",
                       "MULTIGM",  "COLBLDG",  "SPHERSFX", "GSTAR",    "MONSTER",  "APP_PICS"}))
        return Kind::SPRITES;
    // These are substring tests anywhere in the name. The exclusion of TEXTBOX comes after them,
    // on the return.
    const bool texts = name.find("TEXT") != std::string::npos || name.find("MSG") != std::string::npos ||
                       name.find("STR") != std::string::npos || name.find("NAME") != std::string::npos ||
                       name.find("DESC") != std::string::npos || name.find("HELP") != std::string::npos ||
                       name.find("CRDTS") != std::string::npos || name.find("SKLLS") != std::string::npos ||
                       name.find("TECD") != std::string::npos || startsWith(name, "DIPLOMS") ||
                       startsWith(name, "EVENTMS") || isOneOf(name, {"SIMTEX", "CUSTMSTR", "BILLTEX2"});
    // && binds tighter than ?:, so TEXTBOX counts as a screen archive even though it contains
    // "TEXT".
    return texts && name != "TEXTBOX" ? Kind::TEXTS : Kind::SCREENS;
}

// The three kinds that graphicEntry draws. Only these take part in the palette-holder marking and
// in palette overlays.
bool isGraphicArchive(File::LBX_FILE file)
{
    const Kind kind = kindOf(file);
    return kind == Kind::SCREENS || kind == Kind::SPRITES || kind == Kind::ANIMATIONS;
}

// Copies the bytes into a fresh heap buffer and hands it to the Content constructor through
// release(), so the unique_ptr no longer frees it. The size is narrowed to unsigned int.
Content* bytesEntry(std::vector<char> bytes)
{
    std::unique_ptr<char[]> data(new char[bytes.size()]);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    return new Content("generated", data.release(), static_cast<unsigned int>(bytes.size()));
}

// Little-endian, low byte first: 0x1234 is stored as 0x34, 0x12.
void put2(std::vector<char>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<char>(value));
    bytes.push_back(static_cast<char>(value >> 8));
}

// Little-endian over four bytes: k = 0 stores bits 0–7, and k = 3 stores bits 24–31.
void put4(std::vector<char>& bytes, uint32_t value)
{
    for (unsigned int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<char>(value >> (8 * k)));
}

// Appends the characters without the terminating zero, so "RIFF" adds exactly four bytes.
void putText(std::vector<char>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

// The rates the game's sounds play at.
const unsigned int soundRates[] = {22050, 11025, 10989, 11000, 44100};

// 8-bit at `rate`, `samples` per channel: a few notes with a decaying envelope and a little noise.
// An odd data length is followed by the pad byte the game stores, silence.
Content* sound(Random& random, unsigned int samples, unsigned int rate, unsigned int channels)
{
    // There is one byte per sample per channel, since the data is 8-bit.
    const unsigned int length = samples * channels;
    std::vector<char> bytes;
    putText(bytes, "RIFF");
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 bytes of fmt chunk and 8
    // bytes of data header make 36, plus the data and its pad. For example, 3 mono samples give 36
    // + 3 + 1 = 40.
    put4(bytes, 36 + length + (length & 1));
    putText(bytes, "WAVEfmt ");
    put4(bytes, 16);
    // Two 16-bit fields in one write: format tag 1 (PCM) in the low half and the channel count in
    // the high half.
    put4(bytes, 1 | (channels << 16));
    put4(bytes, rate);
    // The byte rate equals rate × channels because each sample is one byte.
    put4(bytes, rate * channels);
    // Block align equals channels (one byte per channel), and bits per sample is 8 in the high
    // half.
    put4(bytes, channels | (8 << 16));
    putText(bytes, "data");
    // The data chunk size excludes the pad byte, which only the RIFF size counts.
    put4(bytes, length);
    // A note lasts rate divided by a draw from 2 to 8 samples: 22050 / 4 = 5512 samples, a quarter
    // second. max keeps the modulus below from being zero at rates below 8.
    const unsigned int note = std::max(1u, rate / static_cast<unsigned int>(random.between(2, 8)));
    double pitch = 0;
    for (unsigned int s = 0; s < samples; ++s) {
        // Each note draws a new pitch, stored as a phase step per sample for a tone of 110 to 880
        // Hz.
        if (s % note == 0)
            pitch = 2 * PI * random.between(110, 880) / rate;
        // Within each note the envelope falls from 1 to e^-3, about 0.05, so notes start loud and
        // fade.
        const double envelope = std::exp(-3.0 * (s % note) / note);
        for (unsigned int c = 0; c < channels; ++c) {
            // The second channel is detuned by 1 % so stereo channels differ. An amplitude of 90
            // plus noise of at most ±4 keeps 128 + value between 34 and 222, inside one byte.
            const double value = 90 * envelope * std::sin(pitch * s * (1 + 0.01 * c)) + random.between(-4, 4);
            // 8-bit WAVE data is unsigned, with 128 as silence.
            bytes.push_back(static_cast<char>(static_cast<uint8_t>(128 + std::lround(value))));
        }
    }
    // The pad byte is 0x80, the silent level, so playing it adds no click.
    if (length & 1)
        bytes.push_back(static_cast<char>(0x80));
    return bytesEntry(std::move(bytes));
}

// Builds `count` words separated by single spaces, each of one to three syllables from the table.
// A count of zero gives an empty string.
std::string words(Random& random, unsigned int count)
{
    static const char* const syllables[] = {"an",  "tar", "or", "ion", "psi", "lon", "sak", "kra",  "mrr", "shan",
                                            "gno", "lam", "bu", "lix", "ter", "ran", "ele", "rian", "dar", "lok"};
    std::string text;
    for (unsigned int w = 0; w < count; ++w) {
        if (w > 0)
            text += ' ';
        for (int s = random.between(1, 3); s > 0; --s)
            text += syllables[random.between(0, 19)];
    }
    return text;
}

// The string count is a draw from 4 to 60 times scale, rounded half away from zero and at least
// one. For example, 9 at scale 0.5 gives lround(4.5) = 5 strings, each of 1 to 14 words.
Content* text(Random& random, double scale)
{
    std::vector<std::string> strings;
    for (long k = std::max(1l, std::lround(random.between(4, 60) * scale)); k > 0; --k)
        strings.push_back(words(random, static_cast<unsigned int>(random.between(1, 14))));
    return Content::Text::create(strings);
}

// The message archives pack many zero-separated strings into each record.
bool isPoolArchive(const std::string& name)
{
    // The last test takes any 8-character name with 'H' at position 0, any character at position 1
    // and "STRNGS" at positions 2 to 7.
    return isOneOf(name, {"ESTRINGS", "MAINTEXT"}) || startsWith(name, "RSTRING") ||
           (name.size() == 8 && name[0] == 'H' && name.compare(2, 6, "STRNGS") == 0);
}

// Words with now and then a marker the game fills in (0x80 to 0x95) or a control code.
std::string message(Random& random, unsigned int count)
{
    // The control codes inserted now and then among the words.
    static const char controls[] = {0x01, 0x02, 0x03, 0x04, 0x0D, 0x14, 0x19, 0x1D};
    std::string text = words(random, count);
    // Up to two insertions, each at any position from the start to the end of the text inclusive.
    for (int k = random.between(0, 2); k > 0; --k)
        text.insert(static_cast<size_t>(random.between(0, static_cast<int>(text.size()))), 1,
                    random.chance(0.7) ? static_cast<char>(0x80 + random.between(0, 0x15))
                                       : controls[random.between(0, 7)]);
    return text;
}

Content* pool(Random& random, double scale)
{
    // The record count scales with scale like the plain texts do. The width is the fixed byte size
    // of every record in this entry.
    const unsigned int count = static_cast<unsigned int>(std::max(1l, std::lround(random.between(2, 30) * scale)));
    const unsigned int width = static_cast<unsigned int>(random.between(200, 600));
    std::vector<char> bytes;
    // The header is the record count, then the record width, as two 16-bit values.
    put2(bytes, static_cast<uint16_t>(count));
    put2(bytes, static_cast<uint16_t>(width));
    for (unsigned int r = 0; r < count; ++r) {
        std::string record;
        // Appends message plus zero while the sum stays strictly below width, so the zero always
        // fits and the record never outgrows width. The first message that does not fit is
        // dropped. For example, width 200, record 180 and a 25-byte next stop the loop.
        for (std::string next = message(random, 3); record.size() + next.size() < width;
             next = message(random, static_cast<unsigned int>(random.between(1, 12))))
            record += next + '\0';
        // Pads with zeros to exactly width bytes, so every record lines up at count × width after
        // the 4-byte header.
        record.resize(width, '\0');
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytesEntry(std::move(bytes));
}

// A zero-ended text of at most width − 1 bytes, zero-filled to width.
void putName(std::vector<char>& bytes, std::string name, unsigned int width)
{
    // Cuts a long name to width − 1 bytes or pads a short one with zeros, then adds one zero. The
    // field is therefore always exactly width bytes and zero-ended. For example, "tarlon" at 15
    // gives 6 letters, 8 zeros and 1 zero.
    name.resize(width - 1, '\0');
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
}

// 67 leaders of 59 bytes, each field in the range the game gives it.
Content* leaders(Random& random)
{
    // The fields below add up to 15 + 20 + 1 + 2 + 4 + 4 + 3 + 1 + 2 + 1 + 2 + 1 + 1 + 1 + 1 = 59
    // bytes per record. A changed field size must keep that sum equal to the WIDTH written in the
    // header.
    std::vector<char> bytes;
    put2(bytes, Content::Leader::COUNT);
    put2(bytes, Content::Leader::WIDTH);
    for (unsigned int r = 0; r < Content::Leader::COUNT; ++r) {
        putName(bytes, words(random, 1), 15);
        putName(bytes, words(random, 2), 20);
        bytes.push_back(static_cast<char>(random.between(0, 1)));
        put2(bytes, static_cast<uint16_t>(random.between(0, 3000)));
        // ANDing two draws keeps the value within 0 to 0x3FF but sets fewer bits on average than a
        // single draw.
        put4(bytes, static_cast<uint32_t>(random.between(0, 0x3FF)) & static_cast<uint32_t>(random.between(0, 0x3FF)));
        put4(bytes, static_cast<uint32_t>(random.between(0, 0xFF)) & static_cast<uint32_t>(random.between(0, 0xFF)));
        for (int k = 0; k < 3; ++k)
            bytes.push_back(static_cast<char>(random.between(0, 40)));
        // The record's own position, 0 up to COUNT − 1.
        bytes.push_back(static_cast<char>(r));
        put2(bytes, static_cast<uint16_t>(random.between(0, 500)));
        bytes.push_back(static_cast<char>(random.between(0, 5)));
        // A draw of −1 becomes 0xFFFF through the unsigned cast.
        put2(bytes, static_cast<uint16_t>(random.between(-1, 200)));
        bytes.push_back(static_cast<char>(random.between(0, 10)));
        bytes.push_back(static_cast<char>(random.between(0, 1)));
        // Here and on the next line, a draw of −1 is stored as the byte 0xFF.
        bytes.push_back(static_cast<char>(random.between(-1, 3)));
        bytes.push_back(static_cast<char>(random.between(-1, 7)));
    }
    return bytesEntry(std::move(bytes));
}

// 13 races: a government, nine pick levels and now and then one of the 21 special picks.
Content* races(Random& random)
{
    // Each record is 1 government byte, 9 pick levels and 21 special-pick flags: 31 bytes.
    std::vector<char> bytes;
    put2(bytes, Content::Race::COUNT);
    put2(bytes, Content::Race::WIDTH);
    for (unsigned int r = 0; r < Content::Race::COUNT; ++r) {
        // Government is always even: 0, 2, 4 or 6.
        bytes.push_back(static_cast<char>(2 * random.between(0, 3)));
        for (int k = 0; k < 9; ++k)
            bytes.push_back(static_cast<char>(random.between(0, 3)));
        for (int k = 0; k < 21; ++k)
            bytes.push_back(static_cast<char>(random.chance(0.15)));
    }
    return bytesEntry(std::move(bytes));
}

// Entry 0 of SOUND.LBX: a name of up to 8 characters for every sound after it, then a record "NEW"
// and a few aliases, as the game's table has.
Content* soundNames(unsigned int sounds, uint64_t seed)
{
    // Each name draws from its own Random(seed, i). A name therefore depends only on the seed and
    // its number, not on how many names came before.
    std::vector<std::string> names;
    for (unsigned int i = 1; i <= sounds; ++i) {
        Random random(seed, i);
        const std::string number = std::to_string(i);
        // The word is cut so that word plus number fits 8 characters. For example, i = 12 leaves 6
        // letters, giving "tarlon" + "12" = "TARLON12".
        std::string name = words(random, 1).substr(0, 8 - number.size()) + number;
        // The lambda takes unsigned char so that toupper never receives a negative char value.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        names.push_back(name);
    }
    // After the numbered names come "NEW" and then copies of the first names, at most three and
    // never more than there are sounds.
    names.push_back("NEW");
    for (unsigned int i = 0; i < 3 && i < sounds; ++i)
        names.push_back(names[i]);
    std::vector<char> bytes;
    for (const std::string& name : names)
        putName(bytes, name, Lbx::SoundNames::RECORD_SIZE);
    return bytesEntry(std::move(bytes));
}

// Bytes that no view but the one meant takes: never a graphic (byte 4 is not zero) nor a text.
std::vector<char> record(Random& random, unsigned int size)
{
    // Every byte is drawn from 1 up, so none is zero. The check on byte 4 in the comment above
    // relies on this.
    std::vector<char> bytes(size);
    for (char& byte : bytes)
        byte = static_cast<char>(random.between(1, 255));
    return bytes;
}

// Leader archives get leader tables. RACESTUF gets race tables plus a special last entry. Every
// other record archive gets random nonzero bytes.
Content* recordEntry(File::LBX_FILE file, unsigned int index, Random& random)
{
    const std::string name = File::LBX_FILE_NAME(file);
    if (startsWith(name, "HERODAT"))
        return leaders(random);
    if (name == "RACESTUF") {
        // Only the final entry of RACESTUF is this 57-byte record whose last four bytes are zero.
        // The earlier entries are race tables.
        if (index + 1 == Installation::entries(file)) {
            std::vector<char> abcost = record(random, 57);
            std::fill(abcost.end() - 4, abcost.end(), 0);
            return bytesEntry(abcost);
        }
        return races(random);
    }
    // A size from 60 to 4000 bytes, with no zero byte anywhere.
    return bytesEntry(record(random, static_cast<unsigned int>(random.between(60, 4000))));
}

// A 24 × 24 cursor: an arrow, a cross or a ring, in ramp `ramp`.
std::unique_ptr<uint8_t[]> cursorImage(unsigned int shape, Ramp ramp, const uint8_t* palette)
{
    // Every cursor image is SIDE × SIDE, whatever its shape.
    Canvas canvas(Content::Cursor::SIDE, Content::Cursor::SIDE);
    if (shape % 3 == 0) {
        // Arrow: 18 one-pixel rows whose width grows as y × 2 / 3, at least 1. Row 0 is 1 wide,
        // row 9 is 6 and row 17 is 11.
        for (int y = 0; y < 18; ++y)
            canvas.panel(1, 1 + y, std::max(1, y * 2 / 3), 1, ramp);
    } else if (shape % 3 == 1) {
        // Cross: a 4 × 22 vertical bar at x 10 to 13 and a 22 × 4 horizontal bar at y 10 to 13.
        // Both are bevelled panels.
        canvas.panel(10, 1, 4, 22, ramp);
        canvas.panel(1, 10, 22, 4, ramp);
    } else {
        // Centred at (12, 12) with radius 10, so it stays inside the 24-pixel side.
        canvas.ball(12, 12, 10, 10, ramp);
    }
    // Pixels not drawn stay transparent and come out as four zero bytes.
    return canvas.rgba(palette);
}

// The glass indices the generated pictures use: a shadow, a dark pane and a yellow glow.
constexpr uint8_t SHADOW_GLASS = Lbx::Glass::FIRST;
// Offsets from Lbx::Glass::FIRST. The shadow takes FIRST itself.
constexpr uint8_t DARK_GLASS = Lbx::Glass::FIRST + 1;
constexpr uint8_t GLOW_GLASS = Lbx::Glass::FIRST + 3;

// Where the game draws glass: beams and explosions glow, buildings cast shadows, menus have panes.
enum class GlassKind { NONE, SPHERE, BEAM, EFFECT, SHADOW, PANE };

// Exact names, except that the building archives are matched by their BLDG prefix.
GlassKind glassKind(const std::string& name)
{
    if (name == "SPHERSFX")
        return GlassKind::SPHERE;
    if (name == "BEAMS")
        return GlassKind::BEAM;
    if (name == "CMBTSFX")
        return GlassKind::EFFECT;
    if (startsWith(name, "BLDG"))
        return GlassKind::SHADOW;
    return isOneOf(name, {"MAINMENU", "RACESEL"}) ? GlassKind::PANE : GlassKind::NONE;
}

// Glass over about the share of the stored pixels that the game's own pictures of that kind have:
// all of a sphere, 69 % of a beam, a third of an effect, a tenth of a building, 13 % of a menu.
void addGlass(Canvas& canvas, GlassKind kind, Random& random)
{
    // Signed copies, because the glass shapes below are placed with int geometry.
    const int w = static_cast<int>(canvas.width());
    const int h = static_cast<int>(canvas.height());
    switch (kind) {
    case GlassKind::NONE:
        break;
    case GlassKind::SPHERE:
        // Covers every pixel, including those already drawn.
        canvas.rect(0, 0, w, h, GLOW_GLASS);
        break;
    case GlassKind::BEAM:
        // The ellipse reaches the canvas edges (radii rounded up) and overwrites, since under is
        // false. The ball on top then leaves glass only in a ring around it. For example, 40 × 20
        // gives ellipse radii 20 and 10, and ball radii 12 and 6.
        canvas.glassEllipse(w / 2, h / 2, (w + 1) / 2, (h + 1) / 2, GLOW_GLASS, false);
        canvas.ball(w / 2, h / 2, w * 3 / 10, h * 3 / 10,
                    Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1))));
        break;
    case GlassKind::EFFECT:
        // under = true keeps the drawn pixels, so glow fills only what was left empty in the
        // middle 7/10 of each side. A 100-wide canvas gets radius 35.
        canvas.glassEllipse(w / 2, h / 2, w * 7 / 20, h * 7 / 20, GLOW_GLASS, true);
        break;
    case GlassKind::SHADOW:
        // A flat shadow near the bottom, shifted right by w/8. An 80 × 40 canvas gives centre (50,
        // 35) and radii 16 and 2.
        canvas.glassEllipse(w / 2 + w / 8, h * 7 / 8, w / 5, h / 20, SHADOW_GLASS, true);
        break;
    case GlassKind::PANE:
        // The pane's corner lies within the first 2/3 of the width and 4/5 of the height. rect
        // clips whatever runs past the edges.
        canvas.rect(random.between(0, w * 2 / 3), random.between(0, h * 4 / 5), w / 4, h / 5, DARK_GLASS);
        break;
    }
}

} // namespace

// encode takes the header size from the first canvas only, so every generator here pushes canvases
// of one size.
struct Installation::Frames
{
    // At least one canvas is needed, since encode reads front().
    std::vector<Canvas> canvases;
    // Written into the header as given. 0 is its starting value, and the animation generator picks
    // 1 to count − 2 when it sets it.
    uint8_t clearOnce = 0;
    // Written into the header. Sprites use 1 and animations 5 to 20 when it is set.
    uint8_t clearMod = 0;
    // Graphic flag bits. encode adds PALETTE when the look owns a palette part.
    uint16_t flags = 0;
    // Glass indices are drawn.
    bool glass = false;
};

// linear_ is the square root of scale, so that side lengths grow with it and picture areas grow
// with scale itself: scale 4 doubles every side.
Installation::Installation(double scale, uint64_t seed)
    : scale_(scale), linear_(std::sqrt(scale)), seed_(seed), holders_(File::LBX_UNKNOWN)
{
    // All holder vectors must be sized before the second pass, which marks entries in other
    // archives.
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f)
        holders_[f].resize(entries(File::LBX_FILE(f)));
    // Marks as a holder every graphic entry that some graphic entry takes its palette part from.
    // Sources that are not graphic, or lie past their archive's entry count, are ignored.
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        if (!isGraphicArchive(File::LBX_FILE(f)))
            continue;
        for (unsigned int i = 0; i < holders_[f].size(); ++i) {
            File::LBX_FILE source;
            unsigned int index;
            if (Lbx::Magic::palExt(File::LBX_FILE(f), i, &source, &index) && isGraphicArchive(source) &&
                index < holders_[source].size())
                holders_[source][index] = true;
        }
    }
}

// The count from Lbx::Magic wins when it is nonzero. Otherwise fonts get 5 entries, record
// archives 1, and the rest 3 + file % 6, which is 3 to 8. For example, file 10 gives 7.
unsigned int Installation::entries(File::LBX_FILE file)
{
    if (unsigned int recorded = Lbx::Magic::size(file))
        return recorded;
    switch (kindOf(file)) {
    case Kind::FONTS:
        return 5;
    case Kind::RECORDS:
        return 1;
    default:
        return 3 + static_cast<unsigned int>(file) % 6;
    }
}

// Builds every entry anew. Each entry makes its own Random from seed, file and index, so no
// entry's draws feed another's.
std::unique_ptr<File> Installation::archive(File::LBX_FILE file) const
{
    auto archive = std::make_unique<File>();
    for (unsigned int i = 0; i < entries(file); ++i)
        archive->push_back(entry(file, i));
    return archive;
}

// Writes each archive as folder/NAME.LBX and adds up the sizes that stat reports. A file stat
// fails on adds nothing to the total.
uint64_t Installation::write(const std::string& folder) const
{
    uint64_t bytes = 0;
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        const std::string path = folder + "/" + File::LBX_FILE_NAME(File::LBX_FILE(f)) + ".LBX";
        // The archive is built, written and dropped within one step, so only one archive is held
        // at a time.
        archive(File::LBX_FILE(f))->write(path);
        struct stat info;
        if (stat(path.c_str(), &info) == 0)
            bytes += static_cast<uint64_t>(info.st_size);
    }
    return bytes;
}

Content* Installation::entry(File::LBX_FILE file, unsigned int index) const
{
    // Entry streams offset file and index by one. The palette and glass streams instead add 1000
    // to 4000 to the file.
    Random random(seed_, file + 1, index + 1);
    switch (kindOf(file)) {
    case Kind::FONTS:
        return fontEntry(file, index);
    case Kind::SOUNDS: {
        // The name table covers the entries after it, hence entries − 1 names.
        if (file == File::SOUND && index == 0)
            return soundNames(entries(file) - 1, seed_);
        // The game's music entries hold a placeholder text here.
        if ((file == File::STREAM && (index == 0 || index == 7 || index == 9)) ||
            (file == File::STREAMHD && index == 0))
            return Content::Empty::create(true);
        // Music streams run for a minute or so at 22050 Hz in stereo, speech for seconds, effects for
        // less at every rate the game uses, some in stereo.
        const bool music = file != File::SOUND;
        // STREAM runs for 40 to 90 seconds and STREAMHD for 4 to 16. SOUND entries run for 0.3 to
        // 3.0 seconds, because the draw is in tenths.
        const double seconds = file == File::STREAM     ? random.between(40, 90)
                               : file == File::STREAMHD ? random.between(4, 16)
                                                        : random.between(3, 30) / 10.0;
        // Sound effects cycle through the table by index: index 7 gives 7 % 5 = 2, 10989 Hz.
        const unsigned int rate = music ? SAMPLE_RATE : soundRates[index % std::size(soundRates)];
        // All music is stereo, and so is every fourth effect (index 3, 7, 11 and so on).
        const unsigned int channels = music || index % 4 == 3 ? 2 : 1;
        // The sample count is seconds × rate × scale, rounded, plus one, so it is never zero. For
        // example, 2.0 s at 11025 Hz and scale 0.5 gives 11026.
        return sound(random, static_cast<unsigned int>(std::lround(seconds * rate * scale_)) + 1, rate, channels);
    }
    case Kind::TEXTS:
        // Pool archives get fixed-width records of zero-separated messages. All others get string
        // lists.
        return isPoolArchive(File::LBX_FILE_NAME(file)) ? pool(random, scale_) : text(random, scale_);
    case Kind::RECORDS:
        return recordEntry(file, index, random);
    default:
        // About 2 % of entries after index 0 are left empty. Holders never are, so every palette
        // part another graphic takes from still exists, and index 0 is always a graphic.
        if (!isHolder(file, index) && index > 0 && random.chance(0.02))
            return Content::Empty::create(random.chance(0.5));
        return graphicEntry(file, index);
    }
}

// Entry 0 is the font; the others are cursor sets, whose palettes are the base palettes.
Content* Installation::fontEntry(File::LBX_FILE file, unsigned int index) const
{
    // The font uses a two-part seed, unlike the cursor sets, which draw only from their palette's
    // stream.
    if (index == 0) {
        Random random(seed_, file + 1);
        return Content::Font::create(Lettering::font(random));
    }
    // The same base palette that look() paints for graphics whose palInt names this cursor set.
    std::unique_ptr<uint8_t[]> palette = basePalette(file, index);
    std::vector<std::unique_ptr<uint8_t[]>> images;
    std::vector<const uint8_t*> pointers;
    for (unsigned int k = 0; k < Content::Cursor::IMAGES; ++k) {
        // Ramps run from 1 to 15, never 0, and shift with index and k. For example, index 2 and k
        // = 14 give 1 + 16 % 15 = 2.
        images.push_back(cursorImage(k, Ramp::of(1 + (index + k) % (RAMPS - 1)), palette.get()));
        // `images` owns the pixels, and `pointers` only lists them, so images must live until
        // create returns.
        pointers.push_back(images.back().get());
    }
    return Content::Cursor::create(palette.get(), pointers.data());
}

Content* Installation::graphicEntry(File::LBX_FILE file, unsigned int index) const
{
    // On STARBG, the one background entry is built in the banked word format instead of as frames.
    if (isBackground(file, index))
        return background(file, index);
    // A fresh Random with the same seed parts as the entry's own.
    Random random(seed_, file + 1, index + 1);
    const std::string name = File::LBX_FILE_NAME(file);
    // Sprites, screens and animations each have a generator. Animations for the endings, intro,
    // credits and logo are drawn at 640 × 480 scaled, and the rest at a random smaller size.
    Frames frames =
        kindOf(file) == Kind::SPRITES ? sprite(random)
        : kindOf(file) == Kind::SCREENS
            ? screen(random)
            // The endings, the intro and the credits fill the screen; the others part of it.
            : (name.find("FIN") == std::string::npos && !isOneOf(name, {"INTRO", "CREDITS", "LOGO", "GENWINFN"})
                   ? animation(random, scaled(static_cast<unsigned int>(random.between(200, 320))),
                               scaled(static_cast<unsigned int>(random.between(140, 240))))
                   : animation(random, scaled(640), scaled(480)));
    // Glass is drawn after the frames with its own Random, so adding or changing glass leaves the
    // shapes' draws as they were.
    const GlassKind glass = glassKind(name);
    if (glass != GlassKind::NONE) {
        Random glassRandom(seed_, 4000 + file, index);
        for (Canvas& canvas : frames.canvases)
            addGlass(canvas, glass, glassRandom);
        // Every glass kind sets SHADOWS, added to whatever flags the generator chose.
        frames.flags |= Graphic::SHADOWS;
        // Makes encode convert through the fake palette, so glass indices survive the conversion.
        frames.glass = true;
    }
    // The look is built after the frames, from separate seeds.
    return encode(frames, look(file, index));
}

// The last entry of the starfield backgrounds that no other entry takes colours from.
bool Installation::isBackground(File::LBX_FILE file, unsigned int index) const
{
    // Only STARBG has a background entry.
    if (file != File::STARBG)
        return false;
    // Steps back past holders from the end. The last entry that is not a holder becomes the
    // background. For example, with 5 entries and entry 4 a holder, index 3 is chosen. If every
    // entry is a holder, none is.
    unsigned int last = entries(file);
    while (last > 0 && isHolder(file, last - 1))
        --last;
    return last > 0 && index == last - 1;
}

// A full-screen background stored as 4-pixel words in banks: runs of drawn words are copied,
// words with nothing drawn are skipped. It covers 640 × 480 at any scale.
Content* Installation::background(File::LBX_FILE file, unsigned int index) const
{
    Random random(seed_, file + 1, index + 1);
    // Fixed dimensions, not passed through scaled(), so the background is the same size at every
    // scale.
    const unsigned int width = Graphic::BACKGROUND_WIDTH;
    const unsigned int height = Graphic::BACKGROUND_HEIGHT;
    Canvas canvas(width, height);
    // A vertical gradient with about one dot per 300 pixels over it.
    canvas.gradient(Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1))), true);
    canvas.dots(width * height / 300, Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1))), random);
    // A hole in the middle, where a screen draws a picture of its own.
    canvas.rect(width / 4, height / 4, width / 2, height / 2, Canvas::TRANSPARENT);
    // Word w covers pixels 4w to 4w + 3 in row-major order, so a word may wrap from one row to the
    // next. It counts as drawn if any of its four pixels is.
    const auto drawn = [&canvas](unsigned int word) {
        for (unsigned int k = word * 4; k < word * 4 + 4; ++k)
            if (canvas.at(k % canvas.width(), k / canvas.width()) != Canvas::TRANSPARENT)
                return true;
        return false;
    };
    std::vector<char> frame;
    // The number of whole 4-pixel words in the picture.
    const unsigned int words = width * height / 4;
    for (unsigned int bank = 0; bank < Graphic::BANKS; ++bank) {
        // Both ends are clamped to the picture, so banks past its end are empty and write only
        // their end marker.
        const unsigned int begin = std::min(words, bank * Graphic::BANK_WORDS);
        const unsigned int end = std::min(words, begin + Graphic::BANK_WORDS);
        unsigned int word = begin;
        // Each pass writes one run: a skip count, a copy count and the copied pixel bytes.
        while (word < end) {
            unsigned int first = word;
            // Skips words with nothing drawn.
            while (first < end && !drawn(first))
                ++first;
            // Stops the bank when no drawn word remains before its end.
            if (first == end)
                break;
            unsigned int last = first;
            while (last < end && drawn(last))
                ++last;
            // Skips count from the bank's start for its first run.
            put4(frame, first - word);
            // The copy count is in words. The loop below writes four bytes for each word.
            put4(frame, last - first);
            for (unsigned int k = first * 4; k < last * 4; ++k)
                frame.push_back(static_cast<char>(std::max<int16_t>(canvas.at(k % width, k / width), 0)));
            word = last;
        }
        // Two zero words end every bank, even an empty one.
        put4(frame, 0);
        put4(frame, 0);
    }
    std::vector<char> bytes;
    // The header is width, height, 0, one frame, two zero bytes, the flags with BACKGROUND in the
    // high byte, then two frame offsets. That is 12 + 8 = 20 bytes, which is why the frame starts
    // at offset 20 and ends at 20 plus its size.
    put2(bytes, static_cast<uint16_t>(width));
    put2(bytes, static_cast<uint16_t>(height));
    put2(bytes, 0);
    put2(bytes, 1);
    bytes.push_back(0);
    bytes.push_back(0);
    put2(bytes, Graphic::BACKGROUND << 8);
    put4(bytes, 20);
    put4(bytes, static_cast<uint32_t>(20 + frame.size()));
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytesEntry(std::move(bytes));
}

// Converts each canvas to RGBA through one colour table. The graphic writer then gets those
// pixels, the header and the look's palette.
Content* Installation::encode(Frames& frames, const Look& look) const
{
    // Glass indices name no colour of their own: they are kept through a palette whose every
    // index has a colour of its own.
    const std::unique_ptr<uint8_t[]> fake(frames.glass ? Content::Palette::fake() : nullptr);
    // With glass, the fake palette is the table used for converting. Otherwise the look's own
    // palette is.
    uint8_t* colours = frames.glass ? fake.get() : look.palette.get();
    std::vector<std::unique_ptr<uint8_t[]>> pixels;
    std::vector<uint8_t*> pointers;
    for (const Canvas& canvas : frames.canvases) {
        // `pixels` owns each frame's buffer, and `pointers` lists them in frame order for create.
        pixels.push_back(canvas.rgba(colours));
        pointers.push_back(pixels.back().get());
    }
    const Canvas& first = frames.canvases.front();
    // PALETTE is set only when the look owns a palette part, the one that look.part describes.
    const uint16_t flags = static_cast<uint16_t>(frames.flags | (look.ownPart ? Graphic::PALETTE : 0));
    const Graphic::Header header{static_cast<uint16_t>(first.width()),
                                 static_cast<uint16_t>(first.height()),
                                 static_cast<uint16_t>(pointers.size()),
                                 frames.clearOnce,
                                 frames.clearMod,
                                 flags,
                                 look.part.offset,
                                 look.part.size};
    Content::Write write;
    // One write target per frame.
    std::vector<Content::Write> frameWrites(header.frames);
    Graphic::create(write, frameWrites, pointers.data(), colours, header, look.palette.get());
    return Content::AbstractContent::genContent(write, Content::GRAPHIC);
}

// The base palette of the cursor set the tables name, with the palette part of the graphic they
// name over it. A graphic that others take their palette part from carries one, and so does a
// graphic that would otherwise have no colours at all.
Installation::Look Installation::look(File::LBX_FILE file, unsigned int index) const
{
    // The palette is built in up to three layers: a base, then another graphic's part, then the
    // graphic's own part, each painted over the last.
    Look look;
    File::LBX_FILE source;
    unsigned int entry;
    // With palInt, the palette starts as the named cursor set's base palette. Otherwise it starts
    // as the empty palette.
    const bool based = Lbx::Magic::palInt(file, index, &source, &entry);
    look.palette = based ? basePalette(source, entry) : std::unique_ptr<uint8_t[]>(Content::Palette::empty());
    bool overlaid = false;
    // The overlay applies only when the named source is a graphic holder. It paints with the same
    // Random arguments and the same part that the holder uses for its own part below.
    if (Lbx::Magic::palExt(file, index, &source, &entry) && isGraphicArchive(source) && isHolder(source, entry)) {
        const Part overlay = part(source, entry);
        Random random(seed_, 2000 + source, entry);
        paint(look.palette.get(), overlay.offset, overlay.size, random);
        overlaid = true;
    }
    // Holders always carry their part. Other graphics carry one only when neither a base nor an
    // overlay gave them colours.
    look.ownPart = isHolder(file, index) || (!based && !overlaid);
    if (look.ownPart) {
        look.part = part(file, index);
        Random random(seed_, 2000 + file, index);
        paint(look.palette.get(), look.part.offset, look.part.size, random);
    }
    return look;
}

bool Installation::isHolder(File::LBX_FILE file, unsigned int index) const
{
    // An index past the archive's entries is not a holder.
    return index < holders_[file].size() && holders_[file][index];
}

// Over a base palette a part replaces some ramps; without one it is the whole palette.
Installation::Part Installation::part(File::LBX_FILE file, unsigned int index) const
{
    // Without a base palette, the part is all 256 colours from index 0.
    if (!Lbx::Magic::palInt(file, index, nullptr, nullptr))
        return {0, COLORS};
    Random random(seed_, 3000 + file, index);
    // The first ramp is 0 to 14, and the count is 1 up to 16 − first, so the part ends by index
    // 256. For example, first 13 allows up to 3 ramps: offset 208, size up to 48.
    const unsigned int first = static_cast<unsigned int>(random.between(0, RAMPS - 2));
    const unsigned int count = static_cast<unsigned int>(random.between(1, static_cast<int>(RAMPS - first)));
    return {static_cast<uint16_t>(first * 16), static_cast<uint16_t>(count * 16)};
}

std::unique_ptr<uint8_t[]> Installation::basePalette(File::LBX_FILE file, unsigned int index) const
{
    std::unique_ptr<uint8_t[]> palette(Content::Palette::empty());
    // The base palette stream adds 1000 to the file. The two-argument seed makes it depend on file
    // and index only.
    Random random(seed_, 1000 + file, index);
    paint(palette.get(), 0, COLORS, random);
    return palette;
}

// Ramps of 16 shades from near black to a bright hue, at the game's 6-bit precision.
void Installation::paint(uint8_t* palette, unsigned int first, unsigned int count, Random& random) const
{
    // Paints whole ramps from first/16 up to, but not including, (first + count)/16. The callers
    // here pass multiples of 16, so first 32 and count 48 paint ramps 2, 3 and 4.
    for (unsigned int ramp = first / 16; ramp < (first + count) / 16; ++ramp) {
        // Each ramp's brightest colour has components from 8 to 63 on the 6-bit scale.
        const int hue[3] = {random.between(8, 63), random.between(8, 63), random.between(8, 63)};
        for (unsigned int shade = 0; shade < 16; ++shade) {
            uint8_t* color = palette + 4 * (16 * ramp + shade);
            for (unsigned int c = 0; c < 3; ++c)
                color[c] = Content::Palette::fromDac(static_cast<uint8_t>(hue[c] * static_cast<int>(shade) / 15));
            // Every painted colour is opaque.
            color[3] = 255;
        }
    }
}

// Menus and screens: full-screen backgrounds, panels and buttons, a few raw pictures and short
// animations.
Installation::Frames Installation::screen(Random& random) const
{
    // Draws 0 to 7 give an animation, 8 to 17 a full-screen picture, 18 to 20 a raw picture, and
    // the rest a smaller picture.
    const int choice = random.between(0, 99);
    if (choice < 8)
        return animation(random, scaled(static_cast<unsigned int>(random.between(60, 320))),
                         scaled(static_cast<unsigned int>(random.between(40, 200))));
    const bool full = choice < 18;
    // A full picture is 640 × 480 scaled. The others draw their size before scaling.
    const unsigned int width = full ? scaled(640) : scaled(static_cast<unsigned int>(random.between(24, 320)));
    const unsigned int height = full ? scaled(480) : scaled(static_cast<unsigned int>(random.between(12, 200)));
    Frames frames;
    Canvas canvas(width, height);
    canvas.gradient(Ramp::of(static_cast<unsigned int>(random.between(0, RAMPS - 1))), random.chance(0.5));
    for (int k = random.between(1, 6); k > 0; --k) {
        const int w = random.between(1, static_cast<int>(width));
        const int h = random.between(1, static_cast<int>(height));
        // A panel may start up to half its size off the left or top edge. Drawing clips it to the
        // canvas.
        canvas.panel(random.between(-w / 2, static_cast<int>(width) - 1),
                     random.between(-h / 2, static_cast<int>(height) - 1), w, h,
                     Ramp::of(static_cast<unsigned int>(random.between(0, RAMPS - 1))));
    }
    // The ball's radius is a quarter of the shorter side.
    const int r = static_cast<int>(std::min(width, height) / 4);
    canvas.ball(random.between(0, static_cast<int>(width)), random.between(0, static_cast<int>(height)), r, r,
                Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1))));
    // About one dot per 400 pixels, in ramp 0.
    canvas.dots(width * height / 400, Ramp::of(0), random);
    // Only draws 18 to 20 set RAW, and they are never full-screen.
    if (choice >= 18 && choice < 21)
        frames.flags = Graphic::RAW;
    // push_back copies the canvas, so the button states drawn next leave this first frame
    // unchanged.
    frames.canvases.push_back(canvas);
    // Buttons: the same face in its pressed and lit states.
    if (!full && frames.flags == 0 && random.chance(0.3)) {
        for (int k = random.between(1, 3); k > 0; --k) {
            canvas.panel(2, 2, static_cast<int>(width) - 4, static_cast<int>(height) - 4,
                         Ramp::of(static_cast<unsigned int>(random.between(0, RAMPS - 1))));
            frames.canvases.push_back(canvas);
        }
    }
    return frames;
}

// Ships, buildings and icons on a transparent background; turning ones have a frame per angle.
Installation::Frames Installation::sprite(Random& random) const
{
    // The sprite's size is drawn before scaling.
    const unsigned int width = scaled(static_cast<unsigned int>(random.between(16, 140)));
    const unsigned int height = scaled(static_cast<unsigned int>(random.between(16, 120)));
    // Six in ten sprites are a single frame. The rest have 2 to 16 frames.
    const unsigned int count = random.chance(0.6) ? 1 : static_cast<unsigned int>(random.between(2, 16));
    const Ramp body = Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1)));
    const Ramp trim = Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1)));
    Frames frames;
    for (unsigned int f = 0; f < count; ++f) {
        Canvas canvas(width, height);
        // A full turn spread over the frames. The radii swing between 0.15 and 0.45 of each side
        // as the angle goes round.
        const double angle = 2 * PI * f / count;
        const int cx = static_cast<int>(width / 2);
        const int cy = static_cast<int>(height / 2);
        canvas.ball(cx, cy, static_cast<int>(width * (0.3 + 0.15 * std::cos(angle))),
                    static_cast<int>(height * (0.3 + 0.15 * std::sin(angle))), body);
        // The trim panel sits above the centre, in the upper part of the body.
        canvas.panel(cx - static_cast<int>(width / 8), cy - static_cast<int>(height / 3),
                     static_cast<int>(width / 4) + 1, static_cast<int>(height / 8) + 1, trim);
        frames.canvases.push_back(canvas);
    }
    // Turning sprites are cleared between frames seven times in ten. Otherwise flags stay 0, and
    // clearMod = 1 is set below.
    if (count > 1)
        frames.flags = random.chance(0.7) ? Graphic::CLEAR : 0;
    if (count > 1 && frames.flags == 0)
        frames.clearMod = 1;
    // OR keeps CLEAR when it is already set.
    if (random.chance(0.2))
        frames.flags |= Graphic::SHADOWS;
    return frames;
}

// A still background with a few things moving over it: after the first frame only what
// changes is drawn, unless clearMod or clearOnce start a frame afresh.
Installation::Frames Installation::animation(Random& random, unsigned int width, unsigned int height) const
{
    // Always at least 10 frames, which gives clearOnce below a range of at least 1 to 8.
    const unsigned int count = static_cast<unsigned int>(random.between(10, 60));
    Canvas background(width, height);
    background.gradient(Ramp::of(static_cast<unsigned int>(random.between(0, RAMPS - 1))), random.chance(0.5));
    background.ball(static_cast<int>(width / 3), static_cast<int>(height / 2), static_cast<int>(width / 4),
                    static_cast<int>(height / 3), Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1))));
    // About one dot per 200 pixels, in ramp 0.
    background.dots(width * height / 200, Ramp::of(0), random);
    struct Mover
    {
        // Start position, step per frame at 320 × 240, and radius.
        int x, y, dx, dy, r;
        Ramp ramp;
    };
    std::vector<Mover> movers;
    for (int k = random.between(1, 3); k > 0; --k) {
        // The radius is the shorter side divided by 6 to 14, at least 1.
        const int r = std::max(1, static_cast<int>(std::min(width, height)) / random.between(6, 14));
        movers.push_back({random.between(0, static_cast<int>(width)), random.between(0, static_cast<int>(height)),
                          random.between(-6, 6), random.between(-4, 4), r,
                          Ramp::of(static_cast<unsigned int>(random.between(1, RAMPS - 1)))});
    }
    Frames frames;
    for (unsigned int f = 0; f < count; ++f) {
        // Each frame starts from a copy of the still background. The movers advance linearly,
        // scaled to the canvas size. For example, dx 4 at frame 10 on a 640-wide canvas moves 4 ×
        // 10 × 640 / 320 = 80 pixels.
        Canvas canvas = background;
        for (const Mover& m : movers)
            canvas.ball(m.x + m.dx * static_cast<int>(f) * static_cast<int>(width) / 320,
                        m.y + m.dy * static_cast<int>(f) * static_cast<int>(height) / 240, m.r, m.r, m.ramp);
        frames.canvases.push_back(canvas);
    }
    // Draws 0 to 39 set neither value, 40 to 64 only clearMod, 65 to 84 only clearOnce, and 85 to
    // 99 both.
    const int clearing = random.between(0, 99);
    if (clearing >= 40 && clearing < 65)
        frames.clearMod = static_cast<uint8_t>(random.between(5, 20));
    else if (clearing >= 65 && clearing < 85)
        frames.clearOnce = static_cast<uint8_t>(random.between(1, static_cast<int>(count) - 2));
    else if (clearing >= 85) {
        frames.clearMod = static_cast<uint8_t>(random.between(5, 20));
        frames.clearOnce = static_cast<uint8_t>(random.between(1, static_cast<int>(count) - 2));
    }
    // Half the animations loop. The assignment replaces flags, which are still 0 here.
    if (random.chance(0.5))
        frames.flags = Graphic::LOOP;
    return frames;
}

unsigned int Installation::scaled(unsigned int size) const
{
    // Multiplies by the square root of scale, rounds half away from zero, and never goes below 2.
    // At scale 0.25, 24 becomes 12, and 3 gives lround(1.5) = 2.
    return std::max(2u, static_cast<unsigned int>(std::lround(size * linear_)));
}

} // namespace tazek::Bench
