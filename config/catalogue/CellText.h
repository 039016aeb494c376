#pragma once

#include <cstddef>
#include <string>

/// Reading a cell of a file or the clipboard as a value: what the lists' columns and the
/// spreadsheet's headers share.
namespace CellText {

/// `text` without the spaces and tabs around it.
std::string Trimmed(const std::string& text);
/// `text` with ASCII letters in lower case.
std::string Lowered(std::string text);
/// How many characters the UTF-8 `text` holds.
std::size_t CharacterCount(const std::string& text);
/// Whether `text` is a whole decimal number, which goes to `value`; false also for one too
/// long for any column.
bool ParseWhole(const std::string& text, long long& value);

} // namespace CellText
