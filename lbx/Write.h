// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Content.h"

#include <string>
#include <vector>

namespace tazek::Lbx {

// Little-endian byte builder behind every encoder. Given reference bytes, it compares each
// labelled field with the reference while adding it and reports differences on stderr.
class Content::Write
{
public:
    Write();
    Write(const Write& other);
    Write& operator=(const Write&) = delete;
    virtual ~Write();

    void add1(std::string name, unsigned char value, bool debug);
    void add2(std::string name, unsigned short value, bool debug);
    void add4(std::string name, unsigned int value, bool debug);
    void add1(std::string name, unsigned char value);
    void add2(std::string name, unsigned short value);
    void add4(std::string name, unsigned int value);
    void add(const char* data, unsigned int size);
    void add(Write& other);

    unsigned int size() const;
    // Room for `size` bytes at once, for a writer that knows its total.
    void reserve(size_t size);
    void clear();
    // `data` is not copied: it must outlive the writer's last gen().
    void setDebug(std::string name, const char* data, unsigned int size);
    void debugAdd(std::string name, unsigned int is, unsigned int should);

    // A copy of the bytes from new[]; throws when a compared field differed.
    char* gen();
    void write(std::string path);
    // Replaces the file at `path` only once every byte is on disk (see OutputFile); on failure
    // the target is untouched and the message names the cause.
    static void write(std::string path, const char* data, unsigned int size);

private:
    void checkReference();
    template <unsigned int Width>
    void addNumber(const std::string& name, unsigned int value, bool debug);

    std::vector<char> bytes_;
    const char* reference_ = nullptr;
    unsigned int referenceSize_ = 0;
    std::string debugName_;
    bool mismatch_ = false;
};

} // namespace tazek::Lbx
