#pragma once

#include "config/catalogue/CfgGroup.h"

#include <functional>
#include <string>

class IOtlConnection;

/// The session lock that keeps two saves of one group apart on one server: GET_LOCK on
/// MySQL and MariaDB, an application lock on SQL Server; other servers have none. A session
/// may hold it more than once, and lets go of every hold together.
class CGroupLock
{
public:
    /// How long a save waits for another save of the same group.
    static constexpr int kWaitSeconds = 5;

    CGroupLock(IOtlConnection& db, CfgGroup group);

    /// The lock's name as an SQL expression of the server's dialect: one per database and group.
    std::string Name() const;
    /// An SQL expression (MySQL, MariaDB): 1 when the lock was had within the wait.
    std::string TakeExpression() const;
    /// What TakeExpression gave: whether the lock is had.
    bool Taken(const std::string& value);
    /// Takes the lock in a query of its own, asking on MySQL and MariaDB whether the server
    /// takes writes with it. False, with `error`, when it was not had or the server is
    /// read-only; `failureOf` words a failure of the query itself from what was being done.
    bool TakeAlone(std::string& error, const std::function<std::string(std::string)>& failureOf);
    bool Held() const { return m_holds > 0; }
    /// The statement that lets go of every hold; empty when none. On MySQL and MariaDB
    /// `firstArgument` stands for the name in the first RELEASE_LOCK (an expression that
    /// yields it, so that what must happen before the lock goes happens in the same
    /// statement) and `then` ends the statement.
    std::string ReleaseText(const std::string& firstArgument = {}, const std::string& then = {}) const;
    /// The release was sent: no hold is left.
    void Released() { m_holds = 0; }
    /// Why the lock was not had: who holds it, where the database tells.
    std::string Refusal();
    /// Why a save on a read-only server was refused.
    std::string ReadOnlyRefusal() const;

private:
    IOtlConnection& m_db;
    CfgGroup m_group;
    int m_holds = 0;
};
