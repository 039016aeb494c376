#pragma once

#include "config/catalogue/CfgGroup.h"

#include <string>

class ILoadProgress;
class IOtlConnection;
class ILoadRows;
struct CCfgData;
struct CfgLoadReport;

/// Whether a configuration is loaded to be edited and saved back, or only read (exported,
/// compared): only the first has the server take each group's digest with the rows, which
/// the first save compares to tell whether someone else wrote since.
enum class CfgLoadUse
{
    Edit,
    ReadOnly
};

/// Reads every configuration table into a store, through a given connection.
class CCfgLoader
{
public:
    /// Fills `cfg` (lists are appended to: give it a fresh store) and says in `report` what
    /// it found beside the values, showing its progress. False when a record list could not
    /// be read: loading stopped there, after showing which one.
    static bool Load(IOtlConnection& db, ILoadProgress& progress, CCfgData& cfg, CfgLoadReport& report,
                     CfgLoadUse use);
    /// Load for editing where what is read decides what is written (an import's or a
    /// restore's differences, reading again): on a node of a cluster it sees what the other
    /// nodes committed. A plain server is read once; a read that found out only with its
    /// login's session check that the server is a cluster node is made again.
    static bool LoadToDecide(IOtlConnection& db, ILoadProgress& progress, CCfgData& cfg,
                             CfgLoadReport& report);
    /// Reads the tables of one group into `cfg` with the same queries, in the same order, as
    /// Load, taking their rows from `source`. False, with the reason in `report`, when the
    /// group was not read whole.
    static bool LoadGroup(CfgGroup group, ILoadRows& source, CCfgData& cfg, CfgLoadReport& report);
    /// The same through `db`, one query a round trip.
    static bool LoadGroup(IOtlConnection& db, CfgGroup group, CCfgData& cfg, CfgLoadReport& report);
    /// The session's variable that holds the digest of what reading `group` returns, as a
    /// read or a save last found it.
    static std::string DigestVariable(CfgGroup group);
    /// The digest of what reading `group` returns, as an SQL expression of MySQL and MariaDB.
    static std::string DigestExpression(CfgGroup group);
};
