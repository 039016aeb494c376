/*
 * Guesses whether a change from one cell text to another is what a spreadsheet does to a cell on
 * its way through. It tries three patterns in turn (leading zeros dropped, a numeric text
 * rewritten in a spreadsheet's plain number form, tabs or line breaks made spaces) and returns the
 * message of the first that fits, or an empty string.
 */
#include "config/formats/SpreadsheetDamage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

bool AllDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool AsNumber(const std::string& text, double& value)
{
    // Leading blanks are refused because strtod would skip them, so " 5" is no number; strtod must
    // also use up the whole text, so "5 " fails too.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

/// Whether `text` is a number as a spreadsheet writes one back: no sign but a minus, no leading
/// or trailing zeros, no exponent.
bool AsSpreadsheetWrites(const std::string& text)
{
    // "-0.5" and "12" pass; "007" fails on its leading zero, "1.50" on its trailing zero, "1." on
    // an empty fraction and "1e3" on the 'e'.
    const std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    const std::string whole =
        text.substr(start, point == std::string::npos ? std::string::npos : point - start);
    if (!AllDigits(whole) || (whole.size() > 1 && whole.front() == '0'))
        return false;
    if (point == std::string::npos)
        return true;
    const std::string fraction = text.substr(point + 1);
    return AllDigits(fraction) && fraction.back() != '0';
}

/// `text` with each line break (CR LF, LF or CR) and each tab turned into a space.
std::string Spaced(const std::string& text)
{
    std::string spaced;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // The CR of a CR LF is skipped, so the pair gives one space, not two.
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            continue;
        spaced += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    return spaced;
}

} // namespace

std::string SpreadsheetDamage(const std::string& before, const std::string& after)
{
    if (before == after)
        return {};
    // "0042" matches "42", and an all-zero "000" matches "0".
    if (before.size() > 1 && before.front() == '0' && AllDigits(before)) {
        const std::size_t digits = before.find_first_not_of('0');
        if (after == (digits == std::string::npos ? std::string("0") : before.substr(digits)))
            return "可能是电子表格去掉了前导零";
    }
    double was = 0;
    double now = 0;
    // "1.0" changed to "1", or "1e3" changed to "1000", fits: equal values, and the new text is in
    // a spreadsheet's own form.
    if (AsNumber(before, was) && AsNumber(after, now) && was == now && AsSpreadsheetWrites(after))
        return "可能是电子表格把文本当成了数字";
    if (before.find_first_of("\t\r\n") != std::string::npos && after == Spaced(before))
        return "可能是电子表格把制表符或换行换成了空格";
    return {};
}
