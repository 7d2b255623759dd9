// Packs a content folder into an asset bundle: bundle_pack <folder> <out.zip>
#include "platform/services/BundlePacker.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bundle_pack <folder> <out.zip>\n");
        return 2;
    }
    std::string error;
    if (!Platform::PackBundleFolder(argv[1], argv[2], error)) {
        std::fprintf(stderr, "bundle_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
