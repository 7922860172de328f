#pragma once

#include "result.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velloria::gateway {

// The "[section]" and "key = value" lines of an INI file; '#' and ';' start comment lines.
class IniFile {
public:
    static Result<IniFile> parse(std::string_view text);

    std::optional<std::string> value(const std::string &section, const std::string &key) const;
    // Every entry, by section then key.
    const std::map<std::string, std::map<std::string, std::string>> &sections() const
    {
        return m_sections;
    }

private:
    std::map<std::string, std::map<std::string, std::string>> m_sections;
};

} // namespace velloria::gateway
