/*
 * Handlers for five extraction commands of the dispatch table; each one throws a runtime_error
 * naming itself, so running any of these commands ends in that error message.
 */
#include "tool/Commands.h"

#include <stdexcept>

namespace tazek::Tool {

std::string extractBinary()
{
    throw std::runtime_error("extractBinary is not built yet");
}

std::string extractCursor()
{
    throw std::runtime_error("extractCursor is not built yet");
}

std::string extractFont()
{
    throw std::runtime_error("extractFont is not built yet");
}

std::string extractGraphic()
{
    throw std::runtime_error("extractGraphic is not built yet");
}

std::string extractPalette()
{
    throw std::runtime_error("extractPalette is not built yet");
}

} // namespace tazek::Tool
