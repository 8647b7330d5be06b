#pragma once

#include <string>

// Text entries to an editable JSON file and back.
namespace tazek::Tool {

std::string extractText();
std::string importText();

} // namespace tazek::Tool
