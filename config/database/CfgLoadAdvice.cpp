/*
 * Turns a load report into advice for the user, checked in this order: no group has a gap, so
 * there is nothing to say; the connection is a cut-off cluster node; some or all configuration
 * tables are missing; otherwise the gaps themselves. MissingTables gathers every group's tables
 * into one IN list and asks the server's catalogue which of them exist.
 */
#include "config/database/CfgLoadAdvice.h"

#include "config/catalogue/CfgGroups.h"
#include "config/document/CfgLoadReport.h"
#include "db/IOtlConnection.h"
#include "db/IOtlRecordset.h"
#include "db/ServerErrors.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

/// The configuration tables the database lacks; false when it could not be asked.
bool MissingTables(IOtlConnection& db, std::vector<std::string>& missing, std::size_t& wantedCount)
{
    std::vector<std::string> wanted;
    for (CfgGroup group : kCfgGroups) {
        for (std::string& table : CfgGroupTables(group))
            wanted.push_back(std::move(table));
    }
    // The caller compares this count with the missing tables to tell a database never initialised
    // from one that lacks only some tables.
    wantedCount = wanted.size();
    std::string list;
    for (const std::string& table : wanted)
        list += (list.empty() ? "'" : ", '") + table + "'";
    // SQL Server is asked through sys.tables; every other type goes through information_schema,
    // limited to the current database.
    const std::string sql =
        db.GetDbType() == DbTypeSqlServer
            ? "SELECT name FROM sys.tables WHERE name IN (" + list + ")"
            : "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
              "AND TABLE_NAME IN (" +
                  list + ")";
    const RecordsetPtr rows(db.OpenRecordset(sql));
    // A query that fails gives false, and the caller then falls back to listing the gaps.
    if (!rows)
        return false;
    std::vector<std::string> present;
    while (!rows->IsEof()) {
        rows->FetchNext();
        present.push_back(rows->GetFieldString(1));
    }
    missing.clear();
    for (const std::string& table : wanted) {
        // Table names compare without case, as the servers compare them on the usual systems.
        const bool there = std::any_of(present.begin(), present.end(), [&table](const std::string& name) {
            return std::equal(
                name.begin(), name.end(), table.begin(), table.end(),
                [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
        });
        if (!there)
            missing.push_back(table);
    }
    return true;
}

} // namespace

std::string CfgLoadAdvice(IOtlConnection& db, const CfgLoadReport& report)
{
    std::string gaps;
    for (CfgGroup group : kCfgGroups) {
        if (!report.Gap(group).empty())
            gaps += CfgGroupName(group) + "：" + report.Gap(group) + "\r\n";
    }
    if (gaps.empty())
        return {};
    // The driver's words for it name neither the cluster nor what to do.
    if (db.IsCutOffNode())
        return CutOffNodeText(db.DataSourceName()) +
               "\r\n配置没有读取，在读取之前不能保存。节点重新加入集群后，用 数据库 → 重新读取（F5）读取；"
               "或在 数据库 → 数据源设置 中改用另一个节点。";
    std::vector<std::string> missing;
    std::size_t wantedCount = 0;
    // Where the catalogue cannot be asked, or every table is there, the advice lists the groups'
    // gaps instead.
    if (MissingTables(db, missing, wantedCount) && !missing.empty()) {
        // All tables missing, say none of them present, means nothing to keep, so this message
        // leaves out the warning that initialising empties existing tables and that the
        // configuration should be exported first.
        if (missing.size() == wantedCount)
            return "数据库中还没有配置表：请用 数据库 → 初始化数据库 创建";
        std::string names;
        for (const std::string& table : missing)
            names += (names.empty() ? "" : "、") + table;
        return "数据库中缺少这些配置表：" + names +
               "。\r\n请用 数据库 → 初始化数据库 创建（会清空已有的配置表，请先导出配置）。";
    }
    return "这些配置未能从数据库完整读取，在读取完整之前不能保存：\r\n" + gaps +
           "请检查数据库，然后用 数据库 → 重新读取（F5）再读一次。";
}
