// Stored paths (from programs and files) made into paths inside the content root.
#pragma once

#include <string>

// Replaces what precedes the marker in a stored path by what precedes it in the root.
// The path is a 260-byte buffer; a result that would not fit leaves it unchanged (false).
bool SetFilePath(char* path, const char* root, const char* marker);

// [any-thread] A stored path (from a program or a file) made into a path to open:
// re-rooted into the content root, and accepted only when it lies inside it with no "."
// or ".." component. Allocates.
bool QX_ResolveStoredPath(const char* stored, std::string& resolved);
