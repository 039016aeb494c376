/*
 * Frames a save in a transaction on SQL Server. End rolls back a transaction that was opened but
 * not marked committed, and does so before it releases the held lock.
 */
#include "config/database/CAppLockGuard.h"

std::vector<SqlStatement> CAppLockGuard::Opening()
{
    if (!m_transaction)
        return {};
    m_transactionOpen = true;
    return {{false, "BEGIN TRANSACTION"}};
}

std::vector<SqlStatement> CAppLockGuard::Closing() const
{
    if (!m_transaction)
        return {};
    return {{false, "COMMIT TRANSACTION"}};
}

void CAppLockGuard::End(bool)
{
    std::vector<std::string> endings;
    if (m_transactionOpen)
        endings.emplace_back("ROLLBACK TRANSACTION");
    if (m_lock.Held())
        endings.push_back(m_lock.ReleaseText());
    m_transactionOpen = false;
    m_lock.Released();
    RunEndings(endings);
}
