#pragma once

#include "db/IOtlConnection.h"

#include <string>
#include <vector>

/// What an initialisation checks and keeps before it drops the configuration tables, the
/// same for every caller.
class CCfgInitialisation
{
public:
    /// Whether it may start, before its question: the connection open (`reconnected` tells
    /// that it had to be opened again) and the server taking writes now.
    static bool MayStart(IOtlConnection& db, bool& reconnected, std::string& error);
    /// Just before the tables go: asks again whether the server takes writes, then writes a
    /// lasting backup of every group the tables hold whole and not empty; `backups` are their
    /// paths. A database without configuration tables has nothing to back up. False, with
    /// `error`, when nothing may be dropped: a read-only server, a backup not written.
    static bool BackUp(IOtlConnection& db, std::vector<std::string>& backups, std::string& error);
};
