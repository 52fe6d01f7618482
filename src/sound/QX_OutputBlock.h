// One zeroed, 16-byte-aligned allocation holding several output buffers of a module, each
// a multiple of four floats long with at least five spare floats past the ring, so that
// every buffer starts on a 16-byte boundary.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace qx {

class OutputBlock {
 public:
  // Floats of each buffer for a ring of maxBlock samples: 4 x ((maxBlock + 8) / 4).
  static int bufferLength(int maxBlock) { return 4 * ((maxBlock + 8) / 4); }

  // [host: resume/suspend]
  OutputBlock(int buffers, int maxBlock) : length(bufferLength(maxBlock)) {
    const size_t bytes = sizeof(float) * static_cast<size_t>(buffers) * static_cast<size_t>(length);
    void* p = std::aligned_alloc(16, bytes);  // a multiple of 16 bytes: length is of 4 floats
    if (!p) throw std::bad_alloc();
    std::memset(p, 0, bytes);
    block.reset(static_cast<float*>(p));
  }
  float* buffer(int n) const { return block.get() + static_cast<size_t>(n) * static_cast<size_t>(length); }
  int bufferLength() const { return length; }

 private:
  struct Free {
    void operator()(float* p) const { std::free(p); }
  };
  int length;
  std::unique_ptr<float, Free> block;
};

}  // namespace qx
