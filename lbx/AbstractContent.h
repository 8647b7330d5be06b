// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Content.h"

#include <cstdint>
#include <string>

namespace tazek::Lbx {

// Base of every typed view of an entry. The view reads the entry's bytes but never owns them:
// the Content that built it does.
class Content::AbstractContent
{
public:
    AbstractContent(std::string name, char* data, unsigned int size, TYPE type);
    virtual ~AbstractContent();
    AbstractContent(const AbstractContent&) = delete;
    AbstractContent& operator=(const AbstractContent&) = delete;

    virtual std::string info() = 0;

    bool isValid() const { return valid_; }
    const std::string& name() const { return name_; }
    char* data() const { return data_; }
    unsigned int size() const { return size_; }
    TYPE type() const { return type_; }
    std::string typeStr() const;
    static std::string typeStr(TYPE type);

    // None of the readers checks the index against the size; callers do.
    uint8_t read1(unsigned int index) const;
    uint16_t read2(unsigned int index) const;
    uint32_t read4(unsigned int index) const;
    static uint8_t read1(const char* data, unsigned int index);
    static uint16_t read2(const char* data, unsigned int index);
    static uint32_t read4(const char* data, unsigned int index);

    // The finished bytes of `write` as a new entry, which must be detected as `type` again.
    static Content* genContent(Write& write, TYPE type);

protected:
    // The createDebug of a view that cannot be re-created: always throws.
    [[noreturn]] static Content* refuseDebug(Content* content);

    bool valid_ = false;
    std::string name_;
    char* data_;
    unsigned int size_;
    TYPE type_;
};

} // namespace tazek::Lbx
