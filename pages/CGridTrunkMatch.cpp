/*
 * Record grid for trunk matches: captions carry the ID, name share 3, with description area.
 */
#include "pages/CGridTrunkMatch.h"

CGridTrunkMatch::CGridTrunkMatch(QWidget* parent)
    : CRecordGridOf(parent, CsvList::TrunkMatches, TrunkMatchTable(), {QStringLiteral("中继匹配%1"), 3, true})
{
    setObjectName(QStringLiteral("gridTrunkMatch"));
}
