/*
 * Maps each configuration group to its file key, its user-facing name and the database tables that
 * saving it rewrites. It also copies one group between two CCfgData objects. Copying goes through
 * the CfgSettings member pointers of that group and then through each record table of the group.
 */
#include "config/catalogue/CfgGroups.h"

#include "config/catalogue/CfgRecordTable.h"
#include "config/catalogue/CfgSettings.h"
#include "config/catalogue/MessageList.h"

const char* CfgGroupKey(CfgGroup group)
{
    // A value outside the listed cases falls through to "lines", as in CfgGroupName.
    switch (group) {
    case CfgGroup::System:
        return "middleware";
    case CfgGroup::Device:
        return "device";
    case CfgGroup::Lines:
        break;
    }
    return "lines";
}

std::string CfgGroupName(CfgGroup group)
{
    switch (group) {
    case CfgGroup::System:
        return "中间件配置";
    case CfgGroup::Device:
        return "设备配置";
    case CfgGroup::Lines:
        break;
    }
    return "线路配置";
}

std::string CfgGroupNames(const std::vector<CfgGroup>& groups)
{
    std::vector<std::string> names;
    for (CfgGroup group : groups)
        names.push_back(CfgGroupName(group));
    return MessageList(names);
}

std::vector<std::string> CfgGroupTables(CfgGroup group)
{
    std::vector<std::string> tables;
    // The Lines group adds no settings table, only its record tables.
    if (group != CfgGroup::Lines)
        tables.push_back(CfgSettingTable(group));
    ForEachRecordTable(group, [&tables](const auto& table) { tables.push_back(table.table); });
    return tables;
}

void CopyCfgGroup(const CCfgData& from, CCfgData& to, CfgGroup group)
{
    for (const CfgSetting& setting : CfgSettings()) {
        if (setting.group != group)
            continue;
        // Member pointers pick the field. A text setting copies its text member and any other kind
        // copies its number member.
        if (setting.kind == SettingKind::Text)
            to.*setting.text = from.*setting.text;
        else
            to.*setting.number = from.*setting.number;
    }
    ForEachRecordTable(group, [&from, &to](const auto& table) { table.records.copy(from, to); });
}
