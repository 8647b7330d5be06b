/*
 * Handlers for four create commands of the dispatch table; each throws a runtime_error naming
 * itself, so running one ends in that error.
 */
#include "tool/Commands.h"

#include <stdexcept>

namespace tazek::Tool {

std::string createLbx()
{
    throw std::runtime_error("createLbx is not built yet");
}

std::string createGraphic()
{
    throw std::runtime_error("createGraphic is not built yet");
}

std::string createCursor()
{
    throw std::runtime_error("createCursor is not built yet");
}

std::string createDebug()
{
    throw std::runtime_error("createDebug is not built yet");
}

} // namespace tazek::Tool
