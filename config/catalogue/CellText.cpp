/*
 * Text helpers for cell values: trimming, case lowering, UTF-8 character counting and whole-number
 * parsing.
 */
#include "config/catalogue/CellText.h"

#include <algorithm>
#include <cctype>

namespace CellText {

std::string Trimmed(const std::string& text)
{
    // Only spaces and tabs are trimmed, so text made only of them gives an empty string.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::size_t CharacterCount(const std::string& text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte é counts
    // once.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool ParseWhole(const std::string& text, long long& value)
{
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        at = 1;
    // Rejects empty text or a lone sign. At most 18 digits keep the magnitude under 10^18, so it
    // cannot overflow.
    if (at == text.size() || text.size() - at > 18)
        return false;
    long long magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        magnitude = magnitude * 10 + (text[at] - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace CellText
