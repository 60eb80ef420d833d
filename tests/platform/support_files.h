// Small file helpers of the platform tests.
#pragma once

#include <filesystem>
#include <string>

namespace axo::test {

// The whole file as bytes; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& p);

}  // namespace axo::test
