#include "QX_FileIO.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "QX_ContentRoot.h"

namespace qx {

namespace {

bool isRegularFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The path is checked before the open, so that a device is never opened (opening one
// can have effects of its own), and the descriptor after it, in case the path changed in
// between. O_NONBLOCK makes the open of a FIFO return at once instead of waiting for a
// writer; it is cleared again for the reads.
int openRegularFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (!isRegularFile(fd) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads into a buffer of the file's size (a little more, in case it grows), so a short
// file costs no more than its length however much the caller would accept.
bool readUpTo(int fd, size_t maxBytes, std::vector<uint8_t>& out) {
  struct stat st {};
  const size_t expected = fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  out.resize(std::min(maxBytes, expected + 4096));
  size_t got = 0;
  while (got < maxBytes) {
    if (got == out.size()) out.resize(std::min(maxBytes, 2 * out.size()));
    const ssize_t n = read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

}  // namespace

bool readFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  out.clear();
  const int fd = openRegularFile(path);
  if (fd < 0) return false;
  const bool ok = readUpTo(fd, maxBytes, out);
  close(fd);
  if (!ok) out.clear();
  return ok;
}

bool RegularFile::open(const std::string& path) {
  close();
  fd = openRegularFile(path);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) != 0) close();
  length = fd >= 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return fd >= 0;
}

void RegularFile::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  length = 0;
}

bool RegularFile::readAt(uint64_t offset, void* into, size_t count) {
  auto* p = static_cast<uint8_t*>(into);
  while (count > 0) {
    if (fd < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    const ssize_t n = pread(fd, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

namespace {

// Where a save goes and what it replaces.
struct SaveTarget {
  std::string path;  // the file renamed over: the path itself, or a link's final target
  bool exists = false;
  struct stat old {};
};

std::string realPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

bool insideContentRoot(const std::string& resolvedPath) {
  const std::string root = realPath(contentRoot());
  if (root.empty()) return false;
  const std::string prefix = root == "/" ? root : root + "/";
  return resolvedPath.compare(0, prefix.size(), prefix) == 0;
}

// access() honours ACLs and read-only mounts but always says yes to the superuser; a file
// whose mode grants writing to nobody was made read-only on purpose, so that refuses the
// save for every user.
bool userMayWrite(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

// A link is followed only into the content root: a save must not reach a file somewhere
// else that whoever made the link chose.
bool findTarget(const std::string& path, SaveTarget& target) {
  struct stat st {};
  target.path = path;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) {
    target.path = realPath(path);
    if (target.path.empty() || !insideContentRoot(target.path) || stat(target.path.c_str(), &st) != 0)
      return false;
  }
  target.exists = true;
  target.old = st;
  return S_ISREG(st.st_mode) && userMayWrite(target.path, st);
}

// Unpredictable enough that two saves never pick the same name; O_EXCL settles the rest.
uint64_t uniqueNumber() {
  static std::atomic<uint64_t> counter{0};
  uint64_t n = 0;
  if (getrandom(&n, sizeof n, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof n))
    n = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<uint64_t>(getpid()) << 40);
  return n + counter++;
}

// A fresh file beside the target, named "<target>.XXXXXX". It is created with the mode it
// ends with, so the kernel takes the umask away (or applies the folder's default ACL) as
// it creates it: umask() is never called, since it changes a process-wide setting under
// the host's other threads. A replacement starts no wider than the file it replaces.
int createTemporary(const std::string& target, mode_t mode, std::string& temp) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t n = uniqueNumber();
    temp = target + ".";
    for (int i = 0; i < 6; ++i, n /= sizeof kLetters - 1) temp += kLetters[n % (sizeof kLetters - 1)];
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The owner is kept when the process may give it (a best effort: an ordinary user
// cannot); the permission bits always are.
bool keepOwnerAndMode(int fd, const struct stat& old) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    [[maybe_unused]] const int ignored = fchown(fd, old.st_uid, old.st_gid);
  }
  return fchmod(fd, old.st_mode & 0777) == 0;
}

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

// Every piece written and on the disk, and the file exactly as long as they are.
bool writePieces(int fd, std::initializer_list<Bytes> pieces) {
  size_t expected = 0;
  for (const Bytes& b : pieces) {
    expected += b.size;
    if (!writeAll(fd, b.data, b.size)) return false;
  }
  struct stat st {};
  return fsync(fd) == 0 && fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) == expected;
}

}  // namespace

bool writeFileSafely(const std::string& path, std::initializer_list<Bytes> pieces) {
  SaveTarget target;
  if (!findTarget(path, target)) return false;
  std::string temp;
  const int fd = createTemporary(target.path, target.exists ? target.old.st_mode & 0777 : 0666, temp);
  if (fd < 0) return false;
  bool ok = !target.exists || keepOwnerAndMode(fd, target.old);
  ok = ok && writePieces(fd, pieces);
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), target.path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace qx
