#pragma once

#include "config/database/CSaveGuard.h"

/// The guard of a save on SQL Server: the group's application lock for the session, taken
/// in a batch of its own. The statements are not framed. Other servers have no lock.
class CAppLockGuard : public CSaveGuard
{
public:
    CAppLockGuard(IOtlConnection& db, CfgGroup group) : CSaveGuard(db, group) {}
    ~CAppLockGuard() override { End(false); }

    std::vector<std::string> Head() const override { return {}; }
    bool Held(const std::vector<std::string>&, std::string&) override { return true; }
    bool HoldOneByOne(std::string& error) override;
    bool InOneTransaction() const override { return false; }
    void End(bool written) override;
};
