// quillmere-verify KEY FOLDER: whether a release folder is genuine: its manifest signed by KEY (the
// standard base64 of the listing's Ed25519 key) and every file as the manifest lists it, nothing
// more and no link leaving the folder. Exits 0 when it is, 1 (saying why on standard error) when it
// is not, and 2 for a wrong command line. The update hand-off runs it on a staged release.
#include <cstdio>
#include <string>

#include "platform/update/release_manifest.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: quillmere-verify KEY FOLDER\n", stderr);
    return 2;
  }
  if (const auto fault = qlm::update::whyNotGenuine(argv[2], argv[1])) {
    std::fprintf(stderr, "quillmere-verify: %s\n", fault->c_str());
    return 1;
  }
  return 0;
}
