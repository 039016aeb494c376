#include "config/database/CAppLockGuard.h"

bool CAppLockGuard::HoldOneByOne(std::string& error)
{
    return m_lock.TakeAlone(error, [this](std::string reading) { return FailureOf(std::move(reading)); });
}

void CAppLockGuard::End(bool)
{
    if (!m_lock.Held())
        return;
    RunEndings({m_lock.ReleaseText()});
    m_lock.Released();
}
