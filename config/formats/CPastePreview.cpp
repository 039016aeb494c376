/*
 * Compares the existing rows with the merged rows by position. Equal rows are skipped, rows past
 * the end of `existing` count as added, and the others count as changed; both added and changed
 * rows go into m_put. Text columns of changed rows are checked with SpreadsheetDamage to produce
 * warnings. Change lines come from storing both row sets into scratch CCfgData objects and
 * comparing them with CCfgChanges, which is done only when some row differs. Text then assembles
 * the message from these counts and lines.
 */
#include "config/formats/CPastePreview.h"

#include "config/catalogue/CfgGroup.h"
#include "config/document/CCfgChanges.h"
#include "config/formats/SpreadsheetDamage.h"

namespace {

/// `lines`, one a line, the first CPastePreview::kLinesTold of them and how many more.
std::string Told(const std::vector<std::string>& lines)
{
    // Each line goes on its own indented \r\n line. With 23 lines, 20 are shown, followed by a
    // note that 3 more exist.
    std::string text;
    for (std::size_t index = 0; index < lines.size() && index < CPastePreview::kLinesTold; ++index)
        text += "\r\n  " + lines[index];
    if (lines.size() > CPastePreview::kLinesTold)
        text += "\r\n  ……另有 " + std::to_string(lines.size() - CPastePreview::kLinesTold) + " 处";
    return text;
}

} // namespace

CPastePreview::CPastePreview(const CsvListLayout& layout, const std::vector<CsvRow>& existing,
                             const std::vector<CsvRow>& merged)
    : m_layout(layout)
{
    for (std::size_t index = 0; index < merged.size(); ++index) {
        // This relies on `merged` keeping each existing record at the same index.
        const bool known = index < existing.size();
        if (known && merged[index] == existing[index])
            continue;
        ++(known ? m_changed : m_added);
        m_put.push_back(merged[index]);
        if (!known)
            continue;
        // Only changed records are checked, and only in text columns, since an added row has no
        // earlier value to compare against.
        for (std::size_t column = 0; column < layout.columns.size(); ++column) {
            if (layout.columns[column].kind != FieldKind::Text)
                continue;
            const std::string& before = existing[index][column];
            const std::string& after = merged[index][column];
            const std::string why = SpreadsheetDamage(before, after);
            if (!why.empty())
                m_warnings.push_back(std::string(layout.title) + " " + merged[index][layout.idColumn] + "：" +
                                     layout.columns[column].label + " " + before + " → " + after + "：" +
                                     why);
        }
    }
    if (m_put.empty())
        return;
    // Storing both row sets lets the comparison describe the changes in the change viewer's own
    // words.
    CCfgData was;
    CCfgData will;
    layout.store(existing, was);
    layout.store(merged, will);
    m_changes = CCfgChanges::Compare(was, will).Lines(CfgGroup::Lines);
}

std::string CPastePreview::Text() const
{
    std::string text = "粘贴到" + std::string(m_layout.title) + "：添加 " + std::to_string(m_added) +
                       " 条，修改 " + std::to_string(m_changed) + " 条。";
    if (!m_warnings.empty())
        text += "\r\n请注意，这些修改不像是有意的：" + Told(m_warnings);
    text += "\r\n修改如下：" + Told(m_changes);
    text += "\r\n保存后才写入数据库；之前可以撤销。";
    // The closing question is asked only when warnings were raised.
    if (!m_warnings.empty())
        text += "\r\n仍要粘贴吗？";
    return text;
}
