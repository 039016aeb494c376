#include "config/sessions/CCfgInitialisation.h"

#include "config/catalogue/CfgGroups.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgLoader.h"
#include "config/database/CCfgWriter.h"
#include "config/database/CQuietProgress.h"
#include "config/document/CfgLoadReport.h"
#include "config/formats/CCfgBackups.h"
#include "db/IOtlRecordset.h"

namespace {

/// Whether each group's tables hold a row, in one query; every group counts as holding rows
/// when the query fails (a table missing), so that what could be read is kept, and none when
/// the answer holds no count.
std::vector<bool> GroupsHoldingRows(IOtlConnection& db)
{
    std::string columns;
    for (CfgGroup group : kCfgGroups) {
        std::string sum;
        for (const std::string& table : CfgGroupTables(group))
            sum += (sum.empty() ? "(SELECT COUNT(*) FROM " : " + (SELECT COUNT(*) FROM ") + table + ")";
        columns += (columns.empty() ? "" : ", ") + sum;
    }
    const RecordsetPtr rows(db.OpenRecordset("SELECT " + columns));
    std::vector<bool> holding(kCfgGroups.size(), !rows);
    if (!rows || rows->IsEof())
        return holding;
    rows->FetchNext();
    for (std::size_t index = 0; index < holding.size(); ++index)
        holding[index] = rows->GetFieldString(static_cast<int>(index) + 1) != "0";
    return holding;
}

} // namespace

bool CCfgInitialisation::MayStart(IOtlConnection& db, bool& reconnected, std::string& error)
{
    return CCfgWriter::EnsureConnected(db, reconnected, error) && CCfgWriter::Writable(db, error);
}

bool CCfgInitialisation::BackUp(IOtlConnection& db, std::vector<std::string>& backups, std::string& error)
{
    backups.clear();
    // The question may have stood open while the server was made read-only.
    if (!CCfgWriter::Writable(db, error))
        return false;
    CCfgData held;
    CfgLoadReport report;
    CQuietProgress progress;
    CCfgLoader::Load(db, progress, held, report, CfgLoadUse::ReadOnly);
    const std::vector<bool> holdsRows = GroupsHoldingRows(db);
    const std::string time = CCfgBackups::Now();
    for (CfgGroup group : kCfgGroups) {
        // A group not read whole (its tables not made yet) or without rows holds nothing to keep.
        if (!report.Gap(group).empty() || !holdsRows[static_cast<std::size_t>(group)])
            continue;
        QString path;
        if (!CCfgBackups::Write(held, {db.DataSourceName(), time, group, true}, path, error)) {
            error += "，因此未初始化任何表";
            return false;
        }
        backups.push_back(path.toStdString());
    }
    return true;
}
