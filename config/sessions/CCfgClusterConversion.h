#pragma once

#include "config/catalogue/CfgGroup.h"
#include "config/database/CCfgClusterTables.h"

#include <string>
#include <vector>

class IOtlConnection;
struct CCfgData;

/// Makes a database's configuration tables ones a cluster replicates: converted to InnoDB,
/// after a backup of every group. Nothing else is written. The window and the command line
/// both ask between finding and converting.
class CCfgClusterConversion
{
public:
    using Table = CCfgClusterTables::Table;

    struct Result
    {
        std::vector<std::string> backups;
        std::vector<std::string> converted;
        /// On a cluster node, the groups every node now holds as this node did.
        std::vector<CfgGroup> rewritten;

        /// The tables converted, as a list to show: "conf_dev、conf_line".
        std::string ConvertedNames() const;
    };

    /// The configuration tables in an engine the cluster would not replicate. A read-only
    /// server is refused.
    static bool Find(IOtlConnection& db, std::vector<Table>& tables, std::string& error);
    /// Backs up every group of `database`, as read from `db` just before, then converts
    /// `tables`. Without every backup nothing is converted. On a cluster node every node ends
    /// with this node's rows of those tables, which other nodes' copies need not have held.
    static bool Convert(IOtlConnection& db, const CCfgData& database, const std::vector<Table>& tables,
                        Result& result, std::string& error);
    /// What the question says beside the tables on a cluster node: that every node will
    /// hold this node's configuration. Empty elsewhere.
    static std::string ClusterNote(IOtlConnection& db);
    /// Why tables are converted, said before they are named: the window and the command line
    /// ask in the same words.
    static constexpr const char* kWhy =
        "这些配置表不是事务表（InnoDB）：保存时不能全部写入或全部不写，集群也不会复制它们：";
};
