/*
 * Finds the configuration tables of every group that sit in an engine the cluster does not
 * replicate, then, once the caller has asked, backs up every group and converts those tables. Find
 * and Convert both refuse a read-only server. Convert writes every group's backup under one time
 * before it converts any table, and on a cluster node it reports the groups whose rows now stand
 * for every node.
 */
#include "config/sessions/CCfgClusterConversion.h"

#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgWriter.h"
#include "config/formats/CCfgBackups.h"
#include "db/IOtlConnection.h"

#include <algorithm>

bool CCfgClusterConversion::Find(IOtlConnection& db, std::vector<Table>& tables, std::string& error)
{
    tables.clear();
    if (!CCfgWriter::Writable(db, error))
        return false;
    std::vector<std::string> names;
    // The tables of every group go into one list, so one query covers them all.
    for (CfgGroup group : kCfgGroups) {
        for (std::string& table : CfgGroupTables(group))
            names.push_back(std::move(table));
    }
    return CCfgClusterTables::Find(db, names, tables, error);
}

bool CCfgClusterConversion::Convert(IOtlConnection& db, const CCfgData& database,
                                    const std::vector<Table>& tables, Result& result, std::string& error)
{
    result = Result();
    // The question may have stood open while the server was made read-only.
    if (!CCfgWriter::Writable(db, error))
        return false;
    // One time for every group's backup, so the backups of one conversion carry the same time.
    const std::string time = CCfgBackups::Now();
    for (CfgGroup group : kCfgGroups) {
        QString path;
        if (!CCfgBackups::Write(database, {db.DataSourceName(), time, group, true}, path, error)) {
            error += "，因此未转换任何表";
            return false;
        }
        result.backups.push_back(path.toStdString());
    }
    if (!CCfgClusterTables::Convert(db, tables, result.converted, error)) {
        // Tables converted before the failure stay converted, so the error names them.
        if (!result.converted.empty())
            error += "（此前已转换：" + result.ConvertedNames() + "）";
        return false;
    }
    // Every node now holds this node's rows of the groups those tables belong to.
    if (db.Role().clusterNode) {
        for (CfgGroup group : kCfgGroups) {
            const std::vector<std::string> groupTables = CfgGroupTables(group);
            // A group counts as rewritten when any converted table is one of its tables.
            if (std::any_of(tables.begin(), tables.end(), [&groupTables](const Table& table) {
                    return std::find(groupTables.begin(), groupTables.end(), table.name) != groupTables.end();
                }))
                result.rewritten.push_back(group);
        }
    }
    return true;
}

std::string CCfgClusterConversion::ClusterNote(IOtlConnection& db)
{
    return db.Role().clusterNode ? "转换时各节点的这些表都换成本节点表中的内容，各节点将与本节点一致。"
                                 : std::string();
}

std::string CCfgClusterConversion::Result::ConvertedNames() const
{
    std::string names;
    for (const std::string& table : converted)
        names += (names.empty() ? "" : "、") + table;
    return names;
}
