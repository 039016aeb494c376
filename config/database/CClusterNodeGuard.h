#pragma once

#include "config/database/CSaveGuard.h"

/// The guard of a save on a node of a cluster, where the lock of one node does not hold on
/// the others. Before anything is read the save claims the group's row of the lock table,
/// committed on its own so that the cluster lets one of two claims through, then begins a
/// transaction whose reads wait for what every node has committed. The head of the read
/// asks whether the claim is still this save's; the statements end with that check and
/// COMMIT or, when the guard ends without, are rolled back; the claim is then let go.
class CClusterNodeGuard : public CSaveGuard
{
public:
    /// How long a claim holds when it is not let go: a node lost in the middle of a save
    /// blocks the group no longer than this.
    static constexpr int kClaimSeconds = 30;

    CClusterNodeGuard(IOtlConnection& db, CfgGroup group) : CSaveGuard(db, group) {}
    ~CClusterNodeGuard() override { End(false); }

    bool Prepare(std::string& error) override;
    std::vector<std::string> Head() const override;
    bool Held(const std::vector<std::string>& values, std::string& error) override;
    bool HoldOneByOne(std::string& error) override;
    std::string FailureOf(std::string reading) override;
    bool FailedReadEnds() const override { return true; }
    bool WorthWaiting() const override { return m_claimRefused; }
    bool InOneTransaction() const override { return true; }
    std::vector<SqlStatement> Closing() const override;
    void Committed() override { m_transactionOpen = false; }
    bool AnotherNodeMayWin() const override { return true; }
    std::string ServerWord() const override { return "数据库节点"; }
    std::string RetryAdvice() const override
    {
        return "请检查网络和这个节点后重试，或改用集群中的另一个节点";
    }
    /// What the cluster committed, as the lost COMMIT may have been applied late.
    bool ReadCommitted(CCfgData& held) override;
    void End(bool written) override;

private:
    /// Fails where the server has been made read-only, writing nothing.
    static std::string WritableCheck();
    /// Claims the group's row of the lock table for this save, where no other holds it.
    std::string ClaimStatement() const;
    /// An SQL expression: whether the claim is still this save's, lapsed or not.
    std::string ClaimHeld() const;
    std::string ClaimRelease() const;
    /// Why the claim was not had: who holds it, and until when at most.
    std::string ClaimRefusal();

    bool m_begun = false;
    bool m_transactionOpen = false;
    bool m_claimRefused = false;
};
