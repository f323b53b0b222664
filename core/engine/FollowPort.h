#pragma once

#include <string>

namespace tarvel {

// How the window follows the open file on disk for the engine. A window that lives for one
// action only (the headless bench modes) has nothing to follow and keeps both as they are.
class FollowPort {
public:
    virtual ~FollowPort() = default;

    // From now on the window watches the file `name` and its folder, and runs
    // RegionEngine::FollowSource, at most ten times a second, after either changes; an empty
    // name stops the watching.
    virtual void followSource(const std::string& /*name*/) {}
    // The engine saw the open file change without the window being told (a file system without
    // change notices): the window runs RegionEngine::FollowSource soon, as after a notice.
    virtual void sourceChanged() {}
};

}  // namespace tarvel
