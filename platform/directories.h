// The current directory, which DOS kept per drive and the host keeps per process.
#pragma once

#include <string>
#include <string_view>

namespace hw {

// The absolute path of the current directory; empty when the system cannot say.
std::string currentDirectory();
// True when the directory was changed.
bool changeDirectory(std::string_view path);

}  // namespace hw
