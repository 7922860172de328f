/*
 * Makes the folder with mkdtemp, which rewrites the pattern's six trailing X's in place; an empty
 * string means failure.
 */
#include "temp_folder.h"

#include <filesystem>
#include <stdlib.h>

namespace velloria::test {

std::string makeTempFolder(const std::string &prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace velloria::test
