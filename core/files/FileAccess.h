#pragma once

#include <string>

// What this process may do to files, and the owner and mode it gives the files it writes.
namespace tarvel::fileio {

// Whether this process may write the existing entry `name`, or create entries in the folder
// `folder` (an empty folder is the current one). Root may write everything.
bool mayWrite(const std::string& name);
bool mayCreateIn(const std::string& folder);
// The user the process acts as: the owner of the files it creates.
unsigned effectiveUser();
// Whether this process may give a file it owns to `group`.
bool mayGiveToGroup(unsigned group);

bool setMode(int handle, unsigned mode);
bool setGroup(int handle, unsigned group);

}  // namespace tarvel::fileio
