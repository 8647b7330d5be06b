// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ImageHeader.h"

#include "lbx/Budget.h"

#include <QByteArray>
#include <QIODevice>
#include <QImageReader>

#include <stdexcept>

namespace tazek::Tool {

namespace {

// The logical screen of a GIF file, from the 4 bytes after its signature; empty for another file.
QSize gifScreen(QIODevice* device)
{
    // Peeking at the header needs random access, so sequential devices are skipped.
    if (!device || !device->isOpen() || device->isSequential())
        return {};
    const qint64 at = device->pos();
    // The first 10 bytes are read and the position is restored, so the reader carries on
    // undisturbed.
    device->seek(0);
    const QByteArray head = device->read(10);
    device->seek(at);
    // "GIF8" matches both GIF87a and GIF89a.
    if (head.size() < 10 || !head.startsWith("GIF8"))
        return {};
    // These are little-endian 16-bit fields: bytes 6–7 are the width and 8–9 the height. Bytes
    // 0x40 0x01 give 320.
    const auto field = [&head](int k) {
        return static_cast<int>(static_cast<uint8_t>(head[k]) | static_cast<uint8_t>(head[k + 1]) << 8);
    };
    return {field(6), field(8)};
}

} // namespace

void ImageHeader::failure(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("could not read image '" + path + "' (" + reason + ")");
}

QSize ImageHeader::size(QImageReader& reader, const std::string& path)
{
    const QSize size = reader.size();
    // A reader that cannot read the file at all means its format is unsupported.
    if (!size.isValid())
        failure(path, reader.canRead() ? "its header gives no size" : "Unsupported image format");
    const QSize screen = reader.format() == "gif" ? gifScreen(reader.device()) : QSize();
    // A GIF whose first picture differs from its logical screen is refused, because Qt would
    // allocate the screen size.
    if (screen.isValid() && screen != size)
        failure(path, "its pixels do not have the size of its header");
    return size;
}

void ImageHeader::checkBudget(const std::string& path, QSize size, uint64_t pixels)
{
    Lbx::Budget::checkPixels(
        "image '" + path + "' (" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ")", pixels);
}

QSize ImageHeader::checked(QImageReader& reader, const std::string& path)
{
    const QSize found = size(reader, path);
    // The product is 64-bit so that 65535 by 65535 cannot overflow.
    checkBudget(path, found, uint64_t(found.width()) * uint64_t(found.height()));
    return found;
}

} // namespace tazek::Tool
