#pragma once

#include <string>

namespace tarvel {

// Everything up to and including the last '/', or empty.
std::string folderPart(const std::string& name);

// Everything after the last '/': the name itself without its folder.
std::string baseName(const std::string& name);

}  // namespace tarvel
