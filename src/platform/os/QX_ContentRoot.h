// The shared content folder: banks, presets, sub-presets, patterns and element files.
#pragma once

#include <string>

namespace qx {

// The marker that stored paths carry before their part inside the content root.
inline constexpr char kContentMarker[] = "/Drumweave/";

// The content root, ending in "/Drumweave/": $DRUMWEAVE_CONTENT_ROOT when it is set and
// ends so (otherwise it is ignored), else $XDG_DATA_HOME/Drumweave/, else
// $HOME/.local/share/Drumweave/.
std::string contentRoot();

// Creates a folder of the content root (and the root itself) when missing; relative
// names such as "Presets/Kick/". False when it cannot be made.
bool ensureContentFolder(const std::string& relativeFolder);

// Creates the whole folder layout of the content root.
bool createContentFolders();

}  // namespace qx
