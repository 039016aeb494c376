// Times the lines group's rules at a big site's size, without a database: the large
// configuration as it is, and with planted faults (every tenth match rule naming a deleted
// trunk item, every tenth item a SIP trunk on a deleted account).
#include "LargeConfig.h"
#include "config/catalogue/CfgLineRules.h"
#include "config/data/CCfgData.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

void Measure(const char* what, const CCfgData& cfg)
{
    double best = 1e9;
    std::size_t found = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        found = CheckLines(cfg).size();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%-34s %5zu extensions, %4zu accounts, %4zu items, %4zu rules: %5zu problems in %6.2f ms\n",
                what, cfg.Extens.GetCount(), cfg.SipAccounts.GetCount(), cfg.TrunkItems.GetCount(),
                cfg.TrunkMatches.GetCount(), found, best);
}

} // namespace

int main()
{
    CCfgData large;
    FillLargeLines(large);
    std::printf("The lines group's rules (no database; the best of five):\n");
    Measure("large configuration", large);
    std::size_t index = 0;
    for (const auto& match : large.TrunkMatches) {
        if (index++ % 10 == 0)
            match->trunk_id = -7;
    }
    index = 0;
    for (const auto& item : large.TrunkItems) {
        if (index++ % 10 == 0) {
            item->span = -1;
            item->sip_user = 999999;
        }
    }
    Measure("with planted faults", large);
    return 0;
}
