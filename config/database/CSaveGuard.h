#pragma once

#include "config/catalogue/CfgGroup.h"
#include "config/database/CGroupLock.h"
#include "config/database/TableEmptying.h"
#include "db/IOtlConnection.h"

#include <memory>
#include <string>
#include <vector>

struct CCfgData;

/// What keeps a save of one group apart from every other save of it, and frames the save's
/// statements so that a reader sees the old group or the new one: one kind per kind of
/// server, chosen once. A snapshot takes it with its read (the guard's expressions go first
/// in the read's head, in the same round trip); the writer frames its statements with it and
/// ends it. The destructor of a kind ends a guard still held.
class CSaveGuard
{
public:
    /// The guard of a save of `group` through `db`, from the server's type and role.
    static std::unique_ptr<CSaveGuard> For(IOtlConnection& db, CfgGroup group);
    virtual ~CSaveGuard() = default;
    CSaveGuard(const CSaveGuard&) = delete;
    CSaveGuard& operator=(const CSaveGuard&) = delete;

    /// What must go before the read in a round trip of its own; true where nothing must.
    virtual bool Prepare(std::string& error);
    /// The expressions the read's head begins with, run before any table is read.
    virtual std::vector<std::string> Head() const = 0;
    /// Whether the guard is had, from the values of those expressions; `error` says why not.
    virtual bool Held(const std::vector<std::string>& values, std::string& error) = 0;
    /// Takes the guard where the read goes one query at a time: the lock, in a query of its own.
    virtual bool HoldOneByOne(std::string& error);
    /// Why reading failed, from the database's error; `reading` says what was read.
    virtual std::string FailureOf(std::string reading);
    /// Whether a read in one query that failed for another reason than its text ends the
    /// save, rather than being read again one query at a time.
    virtual bool FailedReadEnds() const { return false; }
    /// Whether the last refusal was another save's of the moment, worth waiting out.
    virtual bool WorthWaiting() const { return false; }
    /// Whether the read may leave out tables that are as the document's last save left them,
    /// by their digest.
    virtual bool Digests() const { return false; }
    /// The server would not take the digests: the read goes without them.
    virtual void NoDigests() {}
    /// Whether the save's statements are one transaction: nothing takes effect unless its
    /// COMMIT does.
    virtual bool InOneTransaction() const = 0;
    /// How the save empties its tables: inside a transaction on MySQL and MariaDB with
    /// DELETE, as TRUNCATE would end it.
    virtual TableEmptying Emptying() const
    {
        return InOneTransaction() ? TableEmptying::Delete : TableEmptying::Truncate;
    }
    /// What goes before the save's statements.
    virtual std::vector<SqlStatement> Opening() { return {}; }
    /// What ends the save's statements.
    virtual std::vector<SqlStatement> Closing() const { return {}; }
    /// The save's statements all took effect: nothing is to be rolled back or let go but the lock.
    virtual void Committed() {}
    /// After a write that stopped part-way on tables that cannot roll back: lets go of them,
    /// so that what they now hold can be read.
    virtual void LetGoOfTables() {}
    /// Whether a save refused by the server may have lost to a save of the group through
    /// another node, and is to go once more from a fresh read.
    virtual bool AnotherNodeMayWin() const { return false; }
    /// What a message calls the server the save went to: "数据库", "数据库节点".
    virtual std::string ServerWord() const { return "数据库"; }
    /// What to do after the link went down in the middle of a save.
    virtual std::string RetryAdvice() const { return "请检查网络和数据库服务器后重试"; }
    /// After the link went down with the save's COMMIT: reads what the group's tables hold
    /// as committed, into `held`.
    virtual bool ReadCommitted(CCfgData& held);
    /// Lets go of everything held. `written`: the save wrote the group whole; where the kind
    /// keeps digests, the digest of what it wrote stays in the session for the next save,
    /// taken before another save can write.
    virtual void End(bool written) = 0;

protected:
    CSaveGuard(IOtlConnection& db, CfgGroup group) : m_db(db), m_group(group), m_lock(db, group) {}
    /// Why reading failed: the lock's refusal where the server gave up waiting for a row
    /// lock, otherwise `reading` followed by the server's `failure`.
    std::string Worded(std::string reading, const std::string& failure, long code);
    /// Sends `endings`: in one text where the driver takes several statements in one.
    void RunEndings(const std::vector<std::string>& endings);

    IOtlConnection& m_db;
    CfgGroup m_group;
    CGroupLock m_lock;
};
