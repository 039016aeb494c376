/*
 * Record grid for trunk items: captions carry the ID, name share 3, with description area.
 */
#include "pages/CGridTrunkItem.h"

CGridTrunkItem::CGridTrunkItem(QWidget* parent)
    : CRecordGridOf(parent, CsvList::TrunkItems, TrunkItemTable(), {QStringLiteral("中继项%1"), 3, true})
{
    setObjectName(QStringLiteral("gridTrunkItem"));
}
