// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/File.h"

#include "lbx/AbstractContent.h"
#include "lbx/Content.h"
#include "lbx/InputFile.h"
#include "lbx/Write.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// Archive layout, little-endian, N entries:
//   0        2          N, at most 509
//   2        4          signature 0xFEAD
//   6        2          version 0
//   8        4 × (N+1)  offsets: 2048, then the end of each entry; the last is the file size
//   12 + 4N  4          "TAZK" when we wrote the archive (looked for up to N = 506)
//   ...                 zero up to 2047
//   2048                the entries, end to end
namespace tazek::Lbx {

namespace {

// Each name listed by TAZEK_LBX_FILES becomes a string literal, so `names` follows the order of
// the LBX_FILE enumerators.
#define TAZEK_LBX_NAME(name) #name,
const char* const names[] = {TAZEK_LBX_FILES(TAZEK_LBX_NAME)};
#undef TAZEK_LBX_NAME
// Checked at compile time: one name for every enumerator before LBX_UNKNOWN.
static_assert(sizeof names / sizeof names[0] == File::LBX_UNKNOWN);

const char tag_[] = "TAZK";
// header() reports a tag only for up to 506 entries, while write() adds one for up to 507. With
// 507 entries, the tag sits at bytes 2040 to 2043, inside the header.
const unsigned int taggedUpTo = 506;
const unsigned int tagWrittenUpTo = 507;
const uint32_t signature = 0xFEAD;

std::runtime_error tooManyEntries()
{
    return std::runtime_error("lbx files cannot contain more than " + std::to_string(File::MAX_ENTRIES) + " files");
}

std::string entryName(const std::string& path, unsigned int index)
{
    return path + "[" + std::to_string(index) + "]";
}

std::string invalidIndex(unsigned int index, const std::string& path)
{
    return "invalid index '" + std::to_string(index) + "' for " + path;
}

// The reason the header area `bytes` of a file of `fileSize` bytes is no archive, or "" when it is one.
std::string validate(const char* bytes, uint64_t fileSize, std::vector<unsigned int>& offsets)
{
    using Reader = Content::AbstractContent;
    // The count is read before the table. At the 509 entries the layout allows, the offsets end at
    // 8 + 4·510 = 2048, exactly the header.
    unsigned int count = Reader::read2(bytes, 0);
    if (count > File::MAX_ENTRIES)
        return "invalid file count";
    for (unsigned int k = 0; k <= count; ++k) {
        uint32_t offset = Reader::read4(bytes, 8 + 4 * k);
        // The first offset must be HEADER_SIZE. Later offsets may repeat, which allows zero-byte
        // entries, but may not go backwards or past the end of the file.
        if (k == 0 && offset != File::HEADER_SIZE)
            return "first offset is invalid";
        if (k > 0 && (offset < offsets.back() || offset > fileSize))
            return "offset " + std::to_string(k) + " is invalid";
        offsets.push_back(offset);
    }
    // The last offset must equal the file size, so trailing bytes make the file invalid.
    if (offsets.back() != fileSize)
        return "invalid size";
    // Signature and version are tested only after the offsets, so a file broken in several ways
    // reports the first failure in this order.
    if (Reader::read4(bytes, 2) != signature)
        return "invalid signature";
    if (Reader::read2(bytes, 6) != 0)
        return "invalid version";
    return "";
}

void throwIfInvalid(const std::string& path, std::vector<unsigned int>* offsets)
{
    std::string message;
    if (!File::header(path, &message, offsets, nullptr))
        throw std::runtime_error(message);
}

} // namespace

std::string File::LBX_FILE_NAME(LBX_FILE file)
{
    if (static_cast<unsigned int>(file) >= LBX_UNKNOWN)
        return "unknown";
    return names[file];
}

File::LBX_FILE File::LBX_ENUM(std::string name)
{
    for (int i = 0; i < LBX_UNKNOWN; ++i) {
        if (name == names[i])
            return static_cast<LBX_FILE>(i);
    }
    return LBX_UNKNOWN;
}

bool File::header(std::string path, std::string* error, std::vector<unsigned int>* offsets, bool* tagged)
{
    InputFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("could not open '" + path + "'" + file.cause());
    // The reason given when the file cannot hold a whole header.
    std::string reason = "too small";
    char bytes[HEADER_SIZE];
    std::vector<unsigned int> table;
    // `bytes` is filled only inside this branch. Everything after it runs only when validate has
    // returned an empty reason.
    if (file.size() >= HEADER_SIZE) {
        file.read(0, bytes, HEADER_SIZE);
        reason = validate(bytes, file.size(), table);
    }
    if (!reason.empty()) {
        if (error)
            *error = "'" + path + "' is not a valid moo2 lbx file (" + reason + ")";
        return false;
    }
    // The table holds one offset more than there are entries.
    unsigned int count = static_cast<unsigned int>(table.size() - 1);
    if (tagged)
        *tagged = count <= taggedUpTo && std::memcmp(bytes + 12 + 4 * count, tag_, 4) == 0;
    if (offsets)
        *offsets = std::move(table);
    return true;
}

bool File::check(std::string path)
{
    return header(path, nullptr, nullptr, nullptr);
}

unsigned int File::size(std::string path)
{
    std::vector<unsigned int> offsets;
    throwIfInvalid(path, &offsets);
    return static_cast<unsigned int>(offsets.size() - 1);
}

// Reads the header, then only the one entry's bytes, without loading the rest of the archive.
Content* File::at(std::string path, unsigned int index)
{
    std::vector<unsigned int> offsets;
    throwIfInvalid(path, &offsets);
    if (index >= offsets.size() - 1)
        throw std::runtime_error(invalidIndex(index, path));
    // validate guarantees offsets never decrease, so this subtraction cannot wrap.
    unsigned int size = offsets[index + 1] - offsets[index];
    std::unique_ptr<char[]> bytes(new char[size]);
    InputFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("could not open '" + path + "'" + file.cause());
    file.read(offsets[index], bytes.get(), size);
    return new Content(entryName(path, index), bytes.release(), size);
}

File::File() = default;

File::File(std::string path)
{
    open(std::move(path));
}

File::~File()
{
    clear();
}

void File::clear()
{
    // The archive owns every entry and deletes each one. After clearing, an empty archive reports
    // tagged.
    for (Content* content : entries_)
        delete content;
    entries_.clear();
    tagged_ = true;
}

unsigned int File::size() const
{
    return static_cast<unsigned int>(entries_.size());
}

// Returns the slot itself, so callers can assign a new pointer through it.
Content*& File::at(unsigned int index)
{
    if (index >= entries_.size())
        throw std::runtime_error(invalidIndex(index, path_));
    return entries_[index];
}

Content*& File::operator[](unsigned int index)
{
    return at(index);
}

bool File::tagged() const
{
    return tagged_;
}

void File::push_back(Content* content)
{
    // Ownership is taken first, so `content` is deleted even when the limit check throws.
    std::unique_ptr<Content> owned(content);
    if (entries_.size() >= MAX_ENTRIES)
        throw tooManyEntries();
    // The slot is added before the release. If growing the vector throws, `owned` still frees the
    // entry.
    entries_.push_back(nullptr);
    entries_.back() = owned.release();
}

void File::push_back(char* data, unsigned int size)
{
    push_back(new Content("added content", data, size));
}

void File::push_back(std::string path)
{
    push_back(new Content(path));
}

void File::push_back(std::ifstream& stream, unsigned int begin, unsigned int end)
{
    // Rejected before the subtraction, which would otherwise wrap to a huge size.
    if (end < begin)
        throw std::runtime_error("invalid range " + std::to_string(begin) + " to " + std::to_string(end));
    unsigned int size = end - begin;
    std::unique_ptr<char[]> bytes(new char[size]);
    // Reads from the stream's current position; `begin` and `end` only give the count.
    if (!stream.read(bytes.get(), size))
        throw std::runtime_error("could not read bytes " + std::to_string(begin) + " to " + std::to_string(end));
    push_back(bytes.release(), size);
}

void File::replace(unsigned int index, Content* content)
{
    std::unique_ptr<Content> owned(content);
    Content*& slot = at(index);
    slot = owned.release();
}

void File::open(std::string path)
{
    // path_ is recorded before validation, so it changes even when the header check throws.
    path_ = path;
    std::vector<unsigned int> offsets;
    bool tag = false;
    std::string message;
    if (!header(path, &message, &offsets, &tag))
        throw std::runtime_error(message);
    // Old entries are dropped only after the new header validates, so a failing header leaves them
    // in place.
    clear();
    tagged_ = tag;
    InputFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("could not open '" + path + "'" + file.cause());
    try {
        // The file is opened again after header(), so its size is checked once more against the
        // last offset.
        if (file.size() != offsets.back())
            throw std::runtime_error("'" + path + "' changed while it was read");
        // Every entry is read into its own buffer, all in one go.
        std::vector<std::unique_ptr<char[]>> buffers;
        std::vector<InputFile::Span> spans;
        for (unsigned int i = 0; i + 1 < offsets.size(); ++i) {
            unsigned int size = offsets[i + 1] - offsets[i];
            buffers.emplace_back(new char[size]);
            spans.push_back({buffers.back().get(), size});
        }
        file.read(offsets[0], spans);
        for (unsigned int i = 0; i < buffers.size(); ++i)
            push_back(new Content(entryName(path, i), buffers[i].release(), static_cast<unsigned int>(spans[i].size)));
    } catch (...) {
        clear();
        throw;
    }
}

void File::write(std::string path)
{
    // With 507 entries the offsets end at 12 + 4·507 = 2040, leaving room for the four tag bytes.
    const bool tag = size() <= tagWrittenUpTo;
    writeWith(path, tag ? std::string(tag_, 4) : std::string());
    // Past 507 entries the flag keeps the value it had.
    if (tag)
        tagged_ = true;
}

void File::write(std::string path, const std::string& tail)
{
    writeWith(path, tail);
    // tagged_ is set the way header() would read the result back: at most 506 entries, and a tail
    // whose first four bytes are the tag.
    tagged_ = size() <= taggedUpTo && tail.compare(0, 4, tag_, 4) == 0;
}

void File::writeWith(const std::string& path, const std::string& tail)
{
    std::vector<unsigned int> sizes;
    uint64_t end = HEADER_SIZE;
    for (Content* content : entries_) {
        // A null slot is written as a zero-byte entry, with its offset repeating the previous one.
        sizes.push_back(content ? content->size() : 0);
        end += sizes.back();
    }
    const std::string head = headerFor(sizes, tail);
    Content::Write write;
    // Reserving the whole archive lets the header and every entry be appended without the buffer
    // growing.
    write.reserve(static_cast<size_t>(end));
    write.add(head.data(), static_cast<unsigned int>(head.size()));
    for (Content* content : entries_) {
        if (content)
            write.add(content->data(), content->size());
    }
    write.write(path);
}

std::string File::headerFor(const std::vector<unsigned int>& sizes, const std::string& tail)
{
    // The count and total size are both checked before any byte is built. The sum is 64-bit, so
    // large entries cannot wrap before the comparison.
    if (sizes.size() > MAX_ENTRIES)
        throw tooManyEntries();
    uint64_t end = HEADER_SIZE;
    for (const unsigned int size : sizes)
        end += size;
    if (end > UINT32_MAX)
        throw std::runtime_error("lbx files cannot be larger than " + std::to_string(UINT32_MAX) + " bytes");

    Content::Write write;
    const auto count = static_cast<unsigned int>(sizes.size());
    // The count fits in 16 bits because it has just been checked against MAX_ENTRIES.
    write.add2("size", static_cast<unsigned short>(count));
    write.add4("signature?", signature);
    write.add2("version?", 0);
    // Offsets accumulate, so sizes {10, 0, 5} give 2048, 2058, 2058, 2063.
    unsigned int offset = HEADER_SIZE;
    write.add4("offset0", offset);
    for (const unsigned int size : sizes) {
        offset += size;
        write.add4("offset", offset);
    }
    // At 509 entries the offsets already fill all 2048 bytes, so any non-empty tail is refused.
    if (write.size() + tail.size() > HEADER_SIZE)
        throw std::runtime_error("the header of " + std::to_string(count) + " entries has no room for " +
                                 std::to_string(tail.size()) + " bytes after its offsets");
    write.add(tail.data(), static_cast<unsigned int>(tail.size()));
    // Zero fill up to the first entry.
    while (write.size() < HEADER_SIZE)
        write.add1("fill", 0);
    const std::unique_ptr<char[]> bytes(write.gen());
    return std::string(bytes.get(), HEADER_SIZE);
}

std::string File::headerTail(const char* bytes, size_t size)
{
    // The count is taken little-endian from the first two bytes, or 0 when fewer than two bytes
    // are given.
    const size_t count = size >= 2 ? static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 : 0;
    const size_t start = 12 + 4 * count;
    size_t end = std::min<size_t>(size, HEADER_SIZE);
    // The zero fill is trimmed from the end, so a tail that itself ends in zero bytes comes back
    // without them. With 2 entries, the tail starts at byte 20.
    while (end > start && bytes[end - 1] == 0)
        --end;
    // Empty when nothing but zeros follows the offsets, or when the offsets reach past the bytes
    // given.
    return end > start ? std::string(bytes + start, end - start) : std::string();
}

std::string File::path() const
{
    return path_;
}

} // namespace tazek::Lbx
