#pragma once

#include <string>

namespace tarvel {

// Everything up to and including the last '/', or empty.
std::string folderPart(const std::string& name);

// Everything after the last '/': the name itself without its folder.
std::string baseName(const std::string& name);

// `name` as seen from `folder`: a name that does not start at the root is joined to the folder, so
// it keeps naming the same file from anywhere. Links and ".." are left as they are, since what
// they lead to may change; a leading "./" is dropped. An empty name or folder leaves the name.
std::string absoluteName(const std::string& name, const std::string& folder);

}  // namespace tarvel
