#pragma once

#include "config/database/CSaveGuard.h"

/// The guard of a save on SQL Server: the group's application lock for the session, taken
/// in a batch of its own, and the statements in one transaction, which there may empty its
/// tables with TRUNCATE (it rolls back). Other servers have neither lock nor frame.
class CAppLockGuard : public CSaveGuard
{
public:
    CAppLockGuard(IOtlConnection& db, CfgGroup group)
        : CSaveGuard(db, group), m_transaction(db.GetDbType() == DbTypeSqlServer)
    {
    }
    ~CAppLockGuard() override { End(false); }

    std::vector<std::string> Head() const override { return {}; }
    bool Held(const std::vector<std::string>&, std::string&) override { return true; }
    bool InOneTransaction() const override { return m_transaction; }
    TableEmptying Emptying() const override { return TableEmptying::Truncate; }
    std::vector<SqlStatement> Opening() override;
    std::vector<SqlStatement> Closing() const override;
    void Committed() override { m_transactionOpen = false; }
    void End(bool written) override;

private:
    bool m_transaction;
    bool m_transactionOpen = false;
};
