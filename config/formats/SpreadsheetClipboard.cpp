/*
 * Turns the two forms a spreadsheet puts on the clipboard into rows of cell texts. ReadHtmlTable
 * walks the HTML once, character by character, with helpers that match a word ignoring case, read
 * a tag's name, decode an entity and take the source's layout out of a cell; it keeps only the
 * cells met after a <table> and before the first </table> that follows it. ReadTabSeparated walks
 * the plain text once, splitting fields at tabs and records at line breaks, and unquotes a field
 * only when its quotes close at the field's end around something that needed them. Neither keeps
 * any state between calls.
 */
#include "config/formats/SpreadsheetClipboard.h"

#include "config/formats/Utf8Text.h"

#include <cctype>
#include <cstdlib>

namespace {

bool StartsWithNoCase(const std::string& text, std::size_t at, const char* word)
{
    // Each text character is lower-cased before it is compared with `word`, so `word` must itself
    // be lower case; running past the text's end counts as no match.
    for (std::size_t index = 0; word[index] != '\0'; ++index) {
        if (at + index >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + index])) != word[index])
            return false;
    }
    return true;
}

/// The tag's name at `at` (just after '<'), lower case, with a leading '/' for an end tag.
std::string TagName(const std::string& html, std::size_t at)
{
    std::string name;
    // A '/' counts only straight after '<', and the name stops at the first character that is not
    // a letter or digit: "<TD class=x>" gives "td", "<br/>" gives "br".
    if (at < html.size() && html[at] == '/')
        name += html[at++];
    while (at < html.size() && std::isalnum(static_cast<unsigned char>(html[at])))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
    return name;
}

/// Decodes the entity at `at` ('&') into `text` and steps over it; an unknown one stays as
/// it stands.
void DecodeEntity(const std::string& html, std::size_t& at, std::string& text)
{
    const std::size_t end = html.find(';', at);
    // With no ';' within ten characters of the '&', only the '&' is taken as text and the scan
    // goes on from the next character, so "a & b" passes through unchanged.
    if (end == std::string::npos || end - at > 10) {
        text += html[at++];
        return;
    }
    // For "&amp;" at 0 the ';' is at 4, so the name is the three characters between them, "amp".
    const std::string name = html.substr(at + 1, end - at - 1);
    static const struct
    {
        const char* name;
        const char* text;
    } kNamed[] = {{"quot", "\""}, {"amp", "&"},  {"lt", "<"},
                  {"gt", ">"},    {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    for (const auto& named : kNamed) {
        if (name == named.name) {
            text += named.text;
            at = end + 1;
            return;
        }
    }
    // "&#65;" reads "65" in decimal and "&#x41;" reads "41" in hex; both give code 65.
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        char* parsed = nullptr;
        const std::string digits = name.substr(hex ? 2 : 1);
        const unsigned long code = std::strtoul(digits.c_str(), &parsed, hex ? 16 : 10);
        // strtoul must use up every digit, and neither zero nor a code above U+10FFFF is taken;
        // "&#x;" leaves no digits and so stays as text.
        if (!digits.empty() && *parsed == '\0' && code > 0 && code <= 0x10FFFF) {
            text += Utf8Of(static_cast<char32_t>(code));
            at = end + 1;
            return;
        }
    }
    // An unknown name such as "&copy;" keeps its '&', and the characters after it are read as
    // plain text on the following steps.
    text += html[at++];
}

/// A cell's text with the layout of the HTML source taken out: white space that holds a line
/// break is source layout, a single space at most, and none at the cell's edges.
std::string Tidied(const std::string& raw)
{
    std::string text;
    // "\n  Total\n  due\n" becomes "Total due": each run of blanks holding a line break becomes
    // one space, or nothing at either edge. Blanks away from a line break are kept as they stand.
    for (std::size_t at = 0; at < raw.size();) {
        if (raw[at] != '\n' && raw[at] != '\r') {
            text += raw[at++];
            continue;
        }
        // The run of white space around the source's line break.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        while (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t' || raw[at] == '\n' || raw[at] == '\r'))
            ++at;
        // No space where the run opens the cell (nothing taken yet) or closes it (nothing left
        // after it).
        if (!text.empty() && at < raw.size())
            text += ' ';
    }
    return text;
}

} // namespace

namespace SpreadsheetClipboard {

bool ReadHtmlTable(const std::string& html, std::vector<std::vector<std::string>>& records)
{
    records.clear();
    bool inTable = false;
    bool inCell = false;
    std::string cell;
    for (std::size_t at = 0; at < html.size();) {
        // Outside a cell only the '&' is stepped over here; the rest of the entity is then dropped
        // as ordinary text outside a cell.
        if (html[at] == '&') {
            if (inCell)
                DecodeEntity(html, at, cell);
            else
                ++at;
            continue;
        }
        if (html[at] != '<') {
            if (inCell)
                cell += html[at];
            ++at;
            continue;
        }
        if (StartsWithNoCase(html, at, "<!--")) {
            const std::size_t end = html.find("-->", at);
            // A comment with no "-->" runs to the end of the text and ends the scan.
            at = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        const std::string name = TagName(html, at + 1);
        const std::size_t close = html.find('>', at);
        // The whole tag, attributes included, is stepped over up to its '>'; with no '>' the scan
        // ends.
        at = close == std::string::npos ? html.size() : close + 1;
        // A later <table> only keeps inTable set, and the first </table> met inside a table stops
        // the reading.
        if (name == "table") {
            inTable = true;
        } else if (name == "/table") {
            if (inTable)
                break;
        } else if (!inTable) {
            // Tags before the first <table> do nothing.
            continue;
        } else if (name == "tr") {
            // Each <tr> opens a record, so a row without cells gives an empty record.
            records.emplace_back();
        } else if (name == "td" || name == "th") {
            if (records.empty())
                records.emplace_back();
            inCell = true;
            cell.clear();
        } else if ((name == "/td" || name == "/th") && inCell) {
            records.back().push_back(Tidied(cell));
            inCell = false;
        } else if (name == "br" && inCell) {
            // Kept apart from the source's own line breaks, which Tidied takes out.
            cell += '\x01';
        }
    }
    // Only a missing <table> gives false; a table with no </table> is still read to the end of the
    // text.
    if (!inTable)
        return false;
    for (auto& record : records) {
        for (std::string& field : record) {
            // The <br> marker becomes '\n' only here, after Tidied: "a<br>\n b" is tidied to
            // "a\x01 b" and ends as "a", a line break, " b".
            for (char& c : field) {
                if (c == '\x01')
                    c = '\n';
            }
        }
    }
    return true;
}

std::vector<std::vector<std::string>> ReadTabSeparated(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    const std::size_t size = text.size();
    std::size_t at = 0;
    // A field ends at the text's end, at a tab, or at either line-break character.
    const auto isEnd = [&](std::size_t position) {
        return position >= size || text[position] == '\t' || text[position] == '\n' || text[position] == '\r';
    };
    while (at < size) {
        std::string field;
        bool quoted = false;
        // `"a""b"` followed by a tab reads as a"b; `"abc"` reads with its quotes, since nothing in
        // it needed them; `"a"b` closes before the field's end and also reads as it stands.
        if (text[at] == '"') {
            // Read as quoted; kept only where the quoting was needed.
            std::size_t scan = at + 1;
            std::string inside;
            bool closed = false;
            while (scan < size) {
                if (text[scan] != '"') {
                    inside += text[scan++];
                } else if (scan + 1 < size && text[scan + 1] == '"') {
                    inside += '"';
                    scan += 2;
                } else {
                    closed = true;
                    ++scan;
                    break;
                }
            }
            // All three must hold: the quotes closed, the closing quote ends the field, and the
            // text inside holds a tab, a line break or a quote.
            if (closed && isEnd(scan) && inside.find_first_of("\t\r\n\"") != std::string::npos) {
                field = std::move(inside);
                at = scan;
                quoted = true;
            }
        }
        if (!quoted) {
            // An unquoted field, or a quote that did not qualify, is read from the same start up
            // to the next tab or line break, so `"a` then a tab gives the field `"a`.
            while (!isEnd(at))
                field += text[at++];
        }
        record.push_back(std::move(field));
        if (at < size && text[at] == '\t') {
            ++at;
            // A tab at the very end still opens one more, empty, field.
            if (at >= size)
                record.emplace_back();
            continue;
        }
        // CR LF counts as one break; a lone CR or LF also ends the record.
        if (at < size && text[at] == '\r')
            at += (at + 1 < size && text[at + 1] == '\n') ? 2 : 1;
        else if (at < size)
            ++at;
        records.push_back(std::move(record));
        record.clear();
    }
    // Fields are left over here only when the text ends in a tab. A text ending in a line break
    // adds no empty record, so "a\tb\n" gives one record and "\n\n" gives two records of one empty
    // field.
    if (!record.empty())
        records.push_back(std::move(record));
    return records;
}

} // namespace SpreadsheetClipboard
