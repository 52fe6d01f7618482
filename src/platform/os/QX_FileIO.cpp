#include "QX_FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qx {

bool readFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  out.resize(maxBytes);
  size_t got = 0;
  while (got < maxBytes) {
    const ssize_t n = read(fd, out.data() + got, maxBytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  out.resize(got);
  return true;
}

namespace {

bool writeAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFileSafely(const std::string& path, std::initializer_list<Bytes> pieces) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  size_t expected = 0;
  bool ok = true;
  for (const Bytes& b : pieces) {
    expected += b.size;
    ok = ok && writeAll(fd, b.data, b.size);
  }
  struct stat st {};
  ok = ok && fsync(fd) == 0 && fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) == expected;
  ok = close(fd) == 0 && ok;
  // mkstemp makes the file private; a saved preset is an ordinary user file.
  ok = ok && chmod(temp.c_str(), 0644) == 0;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace qx
