// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModZip.h"

#include <dlfcn.h>
#include <zip.h>

#include <stdexcept>

namespace tazek::Tool {

namespace {

// libzip, and OpenSSL's libcrypto that comes with it, are loaded when a mod is first read or
// written: linked, they cost every start of the program a few milliseconds.
// clang-format off
#define TAZEK_ZIP_FUNCTIONS(X) \
    X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init) \
    X(zip_error_init_with_code) X(zip_error_strerror) X(zip_fclose) X(zip_file_add) \
    X(zip_file_set_mtime) X(zip_file_strerror) X(zip_fopen_index) X(zip_fread) \
    X(zip_get_name) X(zip_get_num_entries) X(zip_name_locate) X(zip_open) \
    X(zip_open_from_source) X(zip_set_file_compression) X(zip_source_buffer) X(zip_source_buffer_create) \
    X(zip_source_close) X(zip_source_free) X(zip_source_keep) X(zip_source_open) \
    X(zip_source_read) X(zip_source_stat) X(zip_stat_index) X(zip_strerror)
// clang-format on

struct LibZip
{
// A member's name cannot stand in parentheses.
#define TAZEK_ZIP_POINTER(name) decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
    // Expands to one pointer member per listed libzip function, typed with decltype from the
    // function's own declaration so each call is checked against zip.h; every pointer stays null
    // until load() fills it.
    TAZEK_ZIP_FUNCTIONS(TAZEK_ZIP_POINTER)
#undef TAZEK_ZIP_POINTER
};

// Opens the library once and resolves every listed symbol. RTLD_NOW binds everything at open, so a
// broken library fails here and not at some later call. The handle is kept open for the rest of
// the process, because the pointers point into it.
LibZip load()
{
    void* library = dlopen(TAZEK_LIBZIP, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        throw std::runtime_error(std::string("mods cannot be read or written here: ") + TAZEK_LIBZIP +
                                 " could not be loaded" + (why ? std::string(" (") + why + ")" : ""));
    }
    LibZip functions;
#define TAZEK_ZIP_LOAD(name)                                                                                           \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                       \
    if (!functions.name)                                                                                               \
        throw std::runtime_error(std::string(TAZEK_LIBZIP) + " has no " #name);
    // Each name must resolve. The first one missing throws, so a partly filled table is never
    // returned.
    TAZEK_ZIP_FUNCTIONS(TAZEK_ZIP_LOAD)
#undef TAZEK_ZIP_LOAD
    return functions;
}

const LibZip& libzip()
{
    // A function-local static is built on the first call and shared afterwards. If load() throws,
    // the static stays unbuilt and the next call tries again.
    static const LibZip functions = load();
    return functions;
}

// 1980-01-01, the first time a zip can hold: the same mod gives the same bytes.
const time_t fixedTime = 315532800;

// These deleters let unique_ptr release libzip objects through the loaded pointers.
struct FreeSource
{
    void operator()(zip_source_t* source) const { libzip().zip_source_free(source); }
};
struct CloseFile
{
    void operator()(zip_file_t* file) const { libzip().zip_fclose(file); }
};

std::string message(zip_error_t* error)
{
    // The text is copied before zip_error_fini releases the error that owns it, so the order of
    // these two lines matters.
    const std::string text = libzip().zip_error_strerror(error);
    libzip().zip_error_fini(error);
    return text;
}

// Adds every member to `zip`, which then holds pointers into `members` until it is closed.
void addAll(zip_t* zip, const std::vector<ModZip::Member>& members)
{
    for (const ModZip::Member& member : members) {
        // The last argument 0 tells libzip not to free the buffer. The source reads the member's
        // own bytes, which is why `members` must outlive the archive.
        zip_source_t* source = libzip().zip_source_buffer(zip, member.bytes.data(), member.bytes.size(), 0);
        const zip_int64_t index =
            source ? libzip().zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // A source that was not added still belongs to the caller, so it is freed here before the
        // throw.
        if (index < 0) {
            libzip().zip_source_free(source);
            throw std::runtime_error("could not add '" + member.name + "' to the mod: " + libzip().zip_strerror(zip));
        }
        const zip_uint64_t at = static_cast<zip_uint64_t>(index);
        // Level 9 applies to deflate; stored members ignore it.
        libzip().zip_set_file_compression(zip, at, member.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        libzip().zip_file_set_mtime(zip, at, fixedTime, 0);
    }
}

// Opens the source, asks its size, reads that many bytes in one call, and rejects a short read.
std::string contents(zip_source_t* source)
{
    zip_stat_t stat;
    if (libzip().zip_source_open(source) < 0 || libzip().zip_source_stat(source, &stat) < 0)
        throw std::runtime_error("could not read the packed mod");
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = libzip().zip_source_read(source, bytes.data(), bytes.size());
    libzip().zip_source_close(source);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        throw std::runtime_error("could not read the packed mod");
    return bytes;
}

} // namespace

std::string ModZip::pack(const std::vector<Member>& members)
{
    zip_error_t error;
    libzip().zip_error_init(&error);
    std::unique_ptr<zip_source_t, FreeSource> source(libzip().zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!source)
        throw std::runtime_error("could not pack the mod: " + message(&error));
    // ZIP_TRUNCATE starts an empty archive over the empty in-memory buffer.
    zip_t* zip = libzip().zip_open_from_source(source.get(), ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("could not pack the mod: " + message(&error));
    // zip_close and zip_discard drop the archive's reference to its source. This extra reference
    // keeps the buffer alive after the close so that contents() can read it; the unique_ptr frees
    // the last reference.
    libzip().zip_source_keep(source.get());
    try {
        addAll(zip, members);
    } catch (...) {
        // zip_discard drops the archive and every member added so far without writing anything.
        libzip().zip_discard(zip);
        throw;
    }
    // The zipped bytes reach the buffer only when zip_close writes them. On failure the archive is
    // still open, so its error text is taken first and then it is discarded.
    if (libzip().zip_close(zip) < 0) {
        const std::string text = libzip().zip_strerror(zip);
        libzip().zip_discard(zip);
        throw std::runtime_error("could not pack the mod: " + text);
    }
    return contents(source.get());
}

ModZip::ModZip(const std::string& path) : path_(path)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's structure on open. On failure, `code` carries
    // libzip's error number, which is turned into a message.
    zip_ = libzip().zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip_) {
        zip_error_t error;
        libzip().zip_error_init_with_code(&error, code);
        throw std::runtime_error("'" + path + "' is no mod: " + message(&error));
    }
}

ModZip::~ModZip()
{
    // The archive is read-only, so discarding it only closes it.
    libzip().zip_discard(zip_);
}

std::string ModZip::first() const
{
    // Entry 0 is the first entry in the archive's directory. An empty archive, or a name libzip
    // cannot give, yields "".
    const char* name = libzip().zip_get_num_entries(zip_, 0) > 0 ? libzip().zip_get_name(zip_, 0, 0) : nullptr;
    return name ? name : "";
}

bool ModZip::has(const std::string& name) const
{
    // With flags 0 the lookup matches the name exactly.
    return libzip().zip_name_locate(zip_, name.c_str(), 0) >= 0;
}

std::string ModZip::read(const std::string& name, uint64_t limit) const
{
    const std::string where = "'" + path_ + "' member '" + name + "'";
    const zip_int64_t index = libzip().zip_name_locate(zip_, name.c_str(), 0);
    zip_stat_t stat;
    if (index < 0 || libzip().zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) < 0)
        throw std::runtime_error("'" + path_ + "' has no member '" + name + "'");
    if (stat.size > limit)
        throw std::runtime_error(where + " declares " + std::to_string(stat.size) + " bytes, more than the " +
                                 std::to_string(limit) + " it may hold");
    // With MAX_RATIO 1100, a member of 10 compressed bytes may declare at most 1100 × 11 = 12100
    // bytes, and 12101 throws. The +1 keeps a member with comp_size 0 from being limited to
    // nothing: it may still declare up to 1100 bytes.
    if (stat.size > MAX_RATIO * (stat.comp_size + 1))
        throw std::runtime_error(where + " would inflate " + std::to_string(stat.comp_size) + " bytes to " +
                                 std::to_string(stat.size));
    std::unique_ptr<zip_file_t, CloseFile> file(libzip().zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw std::runtime_error(where + " cannot be read: " + libzip().zip_strerror(zip_));
    // One byte more than declared finds a member that inflates past its size.
    std::string bytes(stat.size + 1, '\0');
    zip_uint64_t done = 0;
    // The loop stops when the buffer of size+1 is full or the stream ends. `done` equal to size+1
    // means the member inflated past its declared size, and less than size means it ended early;
    // both fail the check below.
    while (done < bytes.size()) {
        const zip_int64_t read = libzip().zip_fread(file.get(), bytes.data() + done, bytes.size() - done);
        // Damaged data that libzip detects while inflating surfaces here as a negative count.
        if (read < 0)
            throw std::runtime_error(where + " is damaged: " + libzip().zip_file_strerror(file.get()));
        if (read == 0)
            break;
        done += static_cast<zip_uint64_t>(read);
    }
    if (done != stat.size)
        throw std::runtime_error(where + " inflates to other than its declared " + std::to_string(stat.size) +
                                 " bytes");
    // Drops the spare byte, which was only there to detect overlong members.
    bytes.resize(stat.size);
    return bytes;
}

} // namespace tazek::Tool
