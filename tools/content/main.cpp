// drumweave-content: prints the content root; with --create makes its folders.
#include <cstdio>
#include <cstring>

#include "QX_ContentRoot.h"

int main(int argc, char** argv) {
  const bool create = argc > 1 && std::strcmp(argv[1], "--create") == 0;
  if (argc > 1 && !create) {
    std::fprintf(stderr, "usage: drumweave-content [--create]\n");
    return 2;
  }
  // With --create the path is printed only after createContentFolders() succeeds, so standard
  // output stays empty on failure. Status 1 marks that failure, 2 an unknown first argument.
  if (create && !qx::createContentFolders()) {
    std::fprintf(stderr, "drumweave-content: cannot make the folders of %s\n", qx::contentRoot().c_str());
    return 1;
  }
  std::printf("%s\n", qx::contentRoot().c_str());
  return 0;
}
