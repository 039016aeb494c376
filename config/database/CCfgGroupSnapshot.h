#pragma once

#include "config/catalogue/CfgGroup.h"
#include "config/data/CCfgData.h"
#include "config/database/CColumnRules.h"
#include "config/database/CCombinedRead.h"
#include "config/document/CfgLoadReport.h"
#include "db/IOtlConnection.h"

#include <memory>
#include <string>
#include <vector>

class CCfgDocument;
class CSaveGuard;

/// One group's tables as they are just before a save writes them, read with the same queries
/// as loading, together with the definitions of their columns, under the save's guard (of
/// the kind the server calls for): two saves of one group never interleave, and what was
/// read stays what the database holds until the save has written. The guard is let go when
/// the writer ends it, or at the latest with the snapshot.
///
/// On MySQL and MariaDB the guard and every read go in one query, one round trip. Where that
/// query cannot run (a mix of character sets the server will not put in one result) and on
/// SQL Server, the guard and each read go one by one.
class CCfgGroupSnapshot
{
public:
    /// With `document`, whose reference is what its last save of the group wrote, the tables
    /// are read only where they changed since: otherwise the reference stands for them.
    CCfgGroupSnapshot(IOtlConnection& db, CfgGroup group, const CCfgDocument* document = nullptr);
    ~CCfgGroupSnapshot();
    CCfgGroupSnapshot(const CCfgGroupSnapshot&) = delete;
    CCfgGroupSnapshot& operator=(const CCfgGroupSnapshot&) = delete;

    /// Takes the guard, then reads. False, with `error` saying why (who holds the lock, a
    /// table that cannot be read); nothing may be written then.
    bool Take(std::string& error);

    const CCfgData& Data() const { return m_data; }
    const CfgLoadReport& Report() const { return m_report; }
    const CColumnRules& Rules() const { return m_rules; }
    /// Whether the tables were not read, being as the document's last save left them.
    bool Unchanged() const { return m_unchanged; }
    /// What frames the save's statements and is ended when the save ends.
    CSaveGuard& Guard() { return *m_guard; }

private:
    bool TakeOnce(std::string& error);
    bool TakeInOneQuery(bool& ran, std::string& error);
    /// The reading of the group in one query, the guard's expressions first.
    CCombinedRead CombinedRead() const;
    bool TakeOneByOne(std::string& error);

    IOtlConnection& m_db;
    CfgGroup m_group;
    const CCfgDocument* m_document;
    std::unique_ptr<CSaveGuard> m_guard;
    CCfgData m_data;
    CfgLoadReport m_report;
    CColumnRules m_rules;
    bool m_unchanged = false;
};
