#pragma once

#include "config/catalogue/CfgCsvLists.h"

#include <string>
#include <vector>

/// What pasting rows into a list will do, field by field, before it is done: the records it
/// adds and changes, each change in the words of the viewer of changes, and the changes that
/// look like a spreadsheet's doing rather than the user's (leading zeros dropped, a text
/// turned into a number, a tab become a space).
class CPastePreview
{
public:
    /// At most this many lines of each kind are told; then how many more.
    static constexpr std::size_t kLinesTold = 20;

    /// From `existing` to `merged`, which holds the existing records in their places (changed
    /// or not), then the new ones.
    CPastePreview(const CsvListLayout& layout, const std::vector<CsvRow>& existing,
                  const std::vector<CsvRow>& merged);

    /// The rows that are new or changed, in `merged`'s order.
    const std::vector<CsvRow>& Put() const { return m_put; }
    bool Suspicious() const { return !m_warnings.empty(); }
    /// The question: counts, the suspicious changes, the changes.
    std::string Text() const;

private:
    const CsvListLayout& m_layout;
    std::vector<CsvRow> m_put;
    std::size_t m_added = 0;
    std::size_t m_changed = 0;
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_changes;
};
