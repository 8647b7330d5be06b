// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"
#include "tests/support/Fixtures.h"

#include <algorithm>
#include <memory>
#include <string>

// Entries made from fixture bytes, and their bytes read back.
namespace tazek::Test {

// Each entry gets a buffer of exactly its size, so that the sanitizers catch a read past its end.
inline std::unique_ptr<Lbx::Content> entry(const Bytes& bytes, const std::string& name = "entry")
{
    char* data = new char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    return std::make_unique<Lbx::Content>(name, data, static_cast<unsigned int>(bytes.size()));
}

inline Bytes bytesOf(const Lbx::Content& content)
{
    return Bytes(content.data(), content.data() + content.size());
}

} // namespace tazek::Test
