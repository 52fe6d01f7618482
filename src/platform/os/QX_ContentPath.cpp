/*
 * Moves stored paths onto the present content root: QX_ResolveStoredPath copies the path into a
 * fixed buffer, SetFilePath swaps the part before the marker there, and the result is then checked
 * against the root.
 */
#include "QX_ContentPath.h"

#include <cstring>

#include "QX_ContentRoot.h"

namespace {
constexpr size_t kPathBufferSize = 260;  // a program text slot
}  // namespace

bool SetFilePath(char* path, const char* root, const char* marker) {
  const size_t markerLength = std::strlen(marker);
  if (markerLength > std::strlen(root)) return true;
  const char* inRoot = std::strstr(root, marker);
  const char* inPath = std::strstr(path, marker);
  if (!inRoot || !inPath) return true;
  const size_t prefix = static_cast<size_t>(inRoot - root);
  const size_t rest = std::strlen(inPath);
  if (prefix + rest >= kPathBufferSize) return false;
  // The tail moves first, since writing the prefix first could overwrite it. With root
  // "/a/Drumweave/", "/old/Drumweave/x" has prefix 2 and becomes "/a/Drumweave/x".
  std::memmove(path + prefix, inPath, rest + 1);
  std::memcpy(path, root, prefix);
  return true;
}

bool QX_ResolveStoredPath(const char* stored, std::string& resolved) {
  char path[kPathBufferSize];
  std::strncpy(path, stored, sizeof path - 1);
  path[sizeof path - 1] = 0;
  const std::string root = qx::contentRoot();
  if (!SetFilePath(path, root.c_str(), qx::kContentMarker)) return false;
  const std::string p = path;
  // SetFilePath also returns true for a path without the marker, left unchanged, so the root is
  // compared here.
  if (p.compare(0, root.size(), root) != 0) return false;
  // No "." or ".." component may lead out of the root.
  for (size_t start = root.size() - 1; start < p.size();) {
    const size_t next = p.find('/', start + 1);
    const std::string part = p.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
    if (part == "." || part == "..") return false;
    if (next == std::string::npos) break;
    start = next;
  }
  resolved = p;
  return true;
}
