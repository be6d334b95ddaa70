#pragma once

#include "GltfWriter.h"

#include <string>
#include <vector>

namespace modelgen {

// Every model the game ships, described in code: the file name below assets/models/ and its content.
class ShippedModels {
public:
    struct File {
        std::string name;
        GltfWriter model;
    };
    static std::vector<File> All();
};

} // namespace modelgen
