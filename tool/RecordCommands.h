#pragma once

#include <string>

// Leader and race tables to an editable JSON file and back.
namespace tazek::Tool {

std::string extractRecords();
std::string importRecords();

} // namespace tazek::Tool
