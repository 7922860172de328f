/*
 * Parses INI text line by line into a map from section to key to value, and stops at the first bad
 * line with a failure that names its number; value then looks single entries up. Keys must follow
 * a [section] header. A repeated key keeps its last value, and a repeated section header adds to
 * the same section.
 */
#include "ini_file.h"

namespace velloria::gateway {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so CRLF files parse like LF ones.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

Result<IniFile> IniFile::parse(std::string_view text)
{
    IniFile ini;
    std::string section;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // Consumes the line and its newline; the last line may lack one.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto fail = [&](const std::string &why) {
            return Result<IniFile>::failure("line " + std::to_string(lineNumber) + ": " + why);
        };

        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3)
                return fail("a section is written [name]");
            section = std::string(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("expected key = value");
        const std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        if (key.empty())
            return fail("the key is missing before '='");
        if (section.empty())
            return fail(std::string(1, '"').append(key).append("\" comes before any [section]"));
        // Strips one pair of enclosing double quotes, so a value can keep leading or trailing
        // spaces that trimming would otherwise remove; a lone quote character stays as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        ini.m_sections[section][std::string(key)] = std::string(value);
    }
    return ini;
}

std::optional<std::string> IniFile::value(const std::string &section, const std::string &key) const
{
    const auto s = m_sections.find(section);
    if (s == m_sections.end())
        return std::nullopt;
    const auto k = s->second.find(key);
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

} // namespace velloria::gateway
