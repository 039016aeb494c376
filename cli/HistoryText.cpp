/*
 * Turns change history entries into tab-separated console text: a header line, then one line per
 * entry in the order given. A group key is shown by its catalogue name when one matches.
 */
#include "cli/HistoryText.h"

#include "config/catalogue/CfgGroups.h"

namespace HistoryText {

namespace {

std::string GroupName(const std::string& key)
{
    for (CfgGroup group : kCfgGroups) {
        if (key == CfgGroupKey(group))
            return CfgGroupName(group);
    }
    // Keys not found in the catalogue are printed as they are.
    return key;
}

} // namespace

std::string List(const std::vector<CCfgHistory::Entry>& entries)
{
    if (entries.empty())
        return "修改历史中没有记录。\n";
    std::string text = "编号\t时间\t数据库账户\t机器（用户）\t配置组\t类型\t修改\n";
    for (const CCfgHistory::Entry& entry : entries) {
        std::string changes = entry.summary;
        if (entry.changeCount > 1)
            changes += "（共 " + std::to_string(entry.changeCount) + " 处）";
        text += std::to_string(entry.id) + "\t" + entry.time + "\t" + entry.account + "\t" + entry.host +
                "（" + entry.osUser + "）\t" + GroupName(entry.group) + "\t" + entry.kind + "\t" + changes +
                (entry.note.empty() ? "" : "\t备注：" + entry.note) + "\n";
    }
    return text;
}

} // namespace HistoryText
