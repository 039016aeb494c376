#pragma once

#include "config/catalogue/CfgGroup.h"
#include "config/database/CCfgSaveBuilder.h"
#include "config/database/CfgWriteOutcome.h"
#include "config/database/CfgWriteReason.h"
#include "config/formats/CCfgFile.h"
#include "db/IOtlConnection.h"

#include <string>
#include <vector>

class CCfgDocument;
class CSaveGuard;
class ICfgOverwriteQuestion;
struct CCfgData;

/// Writes the groups of a document to the database through a given connection.
class CCfgWriter
{
public:
    /// Rewrites the tables of `group` from the document's store (each table emptied, then one
    /// INSERT per setting or record), stopping at the first statement the database refuses.
    /// A group that loading did not read whole, or a value that does not fit its column, is
    /// refused before anything is sent. Opens a dropped connection again first.
    static CfgWriteOutcome Save(IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                                ICfgOverwriteQuestion* question, const CfgWriteReason& reason = {});
    /// Writes `group` of `cfg` over the group's tables: under the group's lock, after reading
    /// them afresh (asking `question`, where there is one, when they changed since the
    /// document's reference) and backing up what they held, with the rows the program keeps
    /// as they are now. The group of `cfg` then becomes the document's reference. On MySQL
    /// and MariaDB an entry of the change history, for `reason`, goes with the write: in its
    /// transaction, or right after its statements under the group's lock; a history that
    /// cannot be written refuses the write before anything is.
    static CfgWriteOutcome Write(IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                                 const CCfgData& cfg, ICfgOverwriteQuestion* question,
                                 CfgBackupLife backupLife = CfgBackupLife::Usual,
                                 const CfgWriteReason& reason = {});
    /// Opens the connection again, once, when the server or the network has dropped it; to be
    /// called before an operation's first statement. False, with `error` saying why and what
    /// to do, when it cannot be opened.
    static bool EnsureConnected(IOtlConnection& db, bool& reconnected, std::string& error,
                                IOtlConnection::OpenCheck check = IOtlConnection::OpenCheck::AskTheServer);
    /// Whether the server takes writes, asked now (one round trip); false, with `error` saying
    /// so, for a read-only one (a replica), whatever the user's privileges: nothing may be
    /// written to it. A save asks in its own read of the tables; other writes ask here, before
    /// their question.
    static bool Writable(IOtlConnection& db, std::string& error);

private:
    /// The digest of what the tables of `group` hold now; empty where it cannot be taken.
    static std::string Digest(IOtlConnection& db, CfgGroup group);
    /// One attempt of Write; `lostToAnotherNode` tells that a save through another node of
    /// the cluster won and this one wrote nothing.
    static CfgWriteOutcome WriteOnce(IOtlConnection& db, CCfgDocument& document, CfgGroup group,
                                     const CCfgData& cfg, ICfgOverwriteQuestion* question,
                                     CfgBackupLife backupLife, const CfgWriteReason& reason,
                                     bool& lostToAnotherNode);
    /// Whether a write through `db` for `reason` keeps history: then the history's table is
    /// made first where the document does not know it yet. False, with `error`, when it
    /// cannot be.
    static bool HistoryReady(IOtlConnection& db, CCfgDocument& document, const CfgWriteReason& reason,
                             bool& recorded, std::string& error);
    /// Tells in `outcome` what became of a write in one transaction whose statements failed:
    /// true only where the link went down and the tables, read again, hold what was written;
    /// `answered` where the server answered the failure. `before` is what the tables held.
    static bool TransactionFailed(IOtlConnection& db, CSaveGuard& guard, CfgGroup group, const CCfgData& cfg,
                                  const CCfgData& before, CfgWriteOutcome& outcome, bool& answered);
    /// Whether `statements` are those that would write back `held`, which the tables hold
    /// now: writing them would change nothing.
    static bool SameStatements(const std::vector<SqlStatement>& statements, CfgGroup group,
                               const CCfgData& held, const CfgLoadReport& report, const CColumnRules& rules,
                               int dbType, TableEmptying emptying);
};
