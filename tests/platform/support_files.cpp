/*
 * Reads a file's entire contents into a string, in binary mode so no byte is changed.
 */
#include "support_files.h"

#include <fstream>
#include <sstream>

namespace axo::test {

std::string ReadText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace axo::test
