// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Sha256.h"

#include <nettle/sha2.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace tazek::Tool {

namespace {

// Finishes the hash and spells each digest byte as two lowercase digits, high nibble first. For
// example, 0x3a becomes "3a", giving 64 characters in all.
std::string digestOf(sha256_ctx& context)
{
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof digest);
    for (const uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

} // namespace

std::string Sha256::hex(const void* data, size_t size)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, size, static_cast<const uint8_t*>(data));
    return digestOf(context);
}

std::string Sha256::hex(const std::string& bytes)
{
    return hex(bytes.data(), bytes.size());
}

// Reads 1 MiB pieces until read() returns 0 at the end. A failed open or a failed read gives an
// empty string, which no 64-character digest can equal.
std::string Sha256::ofFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    sha256_ctx context;
    sha256_init(&context);
    std::vector<uint8_t> piece(1 << 20);
    ssize_t got = 0;
    while ((got = ::read(fd, piece.data(), piece.size())) > 0)
        sha256_update(&context, static_cast<size_t>(got), piece.data());
    ::close(fd);
    return got < 0 ? std::string() : digestOf(context);
}

} // namespace tazek::Tool
