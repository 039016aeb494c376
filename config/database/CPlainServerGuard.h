#pragma once

#include "config/database/CSaveGuard.h"

/// The guard of a save on a MySQL or MariaDB server that is not a node of a cluster: the
/// group's session lock, taken in the read's head with whether the server takes writes and
/// whether the group's tables are all InnoDB. Then the statements are one transaction; on
/// tables that cannot roll back (MyISAM) they go between LOCK TABLES and UNLOCK TABLES, so
/// that a reader waits for the whole group. The digest of what a save wrote is taken inside
/// the lock's release.
class CPlainServerGuard : public CSaveGuard
{
public:
    CPlainServerGuard(IOtlConnection& db, CfgGroup group) : CSaveGuard(db, group) {}
    ~CPlainServerGuard() override { End(false); }

    std::vector<std::string> Head() const override;
    bool Held(const std::vector<std::string>& values, std::string& error) override;
    bool Digests() const override { return m_digests; }
    void NoDigests() override { m_digests = false; }
    bool InOneTransaction() const override { return m_innoDb; }
    std::vector<SqlStatement> Opening() override;
    std::vector<SqlStatement> Closing() const override;
    void Committed() override;
    void LetGoOfTables() override;
    void End(bool written) override;

private:
    bool m_digests = true;
    bool m_innoDb = false;
    bool m_transactionOpen = false;
    bool m_tablesLocked = false;
};
