/*
 * Checks one CSV cell against a column's rules and gives back the text the database stores. Text
 * cells are kept as they are, within the byte and character limits. Numbers and flags are trimmed;
 * numbers are range-checked and rewritten in plain decimal, and flags are lowered. Both are then
 * checked against the options.
 */
#include "config/catalogue/CsvColumn.h"

#include "config/catalogue/CellText.h"
#include "config/catalogue/MessageList.h"

#include <algorithm>

CellSpelling CsvColumn::Spell(const std::string& cell, std::string& spelled, std::string& why) const
{
    const std::string quoted = "“" + cell + "”";
    if (kind == FieldKind::Text) {
        // Bytes are checked before characters, so a 12-byte cell against a roomBytes of 10 is Bad
        // on bytes even when its character count fits.
        if (roomBytes > 0 && cell.size() > roomBytes) {
            why = quoted + "有 " + std::to_string(cell.size()) + " 字节，最多 " + std::to_string(roomBytes) +
                  " 字节";
            return CellSpelling::Bad;
        }
        const std::size_t characters = CellText::CharacterCount(cell);
        if (roomChars > 0 && characters > roomChars) {
            why = quoted + "有 " + std::to_string(characters) + " 个字符，最多 " + std::to_string(roomChars) +
                  " 个字符";
            return CellSpelling::Bad;
        }
        spelled = cell;
        return CellSpelling::Good;
    }
    spelled = CellText::Trimmed(cell);
    CellSpelling outsideOptions = CellSpelling::Bad;
    if (kind == FieldKind::Flag) {
        spelled = CellText::Lowered(spelled);
    } else {
        long long number = 0;
        if (!CellText::ParseWhole(spelled, number) || number < minimum || number > maximum) {
            why =
                quoted + "不是 " + std::to_string(minimum) + " 到 " + std::to_string(maximum) + " 之间的整数";
            return CellSpelling::Bad;
        }
        spelled = std::to_string(number);
        // A number that is in range but not among the options is Unusual, while a flag outside
        // them stays Bad.
        outsideOptions = CellSpelling::Unusual;
    }
    if (!options.empty() && std::find(options.begin(), options.end(), spelled) == options.end()) {
        why = quoted + "不是可选的值（" + MessageList(options) + "）";
        return outsideOptions;
    }
    return CellSpelling::Good;
}
