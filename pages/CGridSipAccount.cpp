/*
 * Record grid for SIP accounts: captions carry the ID, name share 4, no description area.
 */
#include "pages/CGridSipAccount.h"

CGridSipAccount::CGridSipAccount(QWidget* parent)
    : CRecordGridOf(parent, CsvList::SipAccounts, SipAccountTable(), {QStringLiteral("SIP账户%1"), 4, false})
{
    setObjectName(QStringLiteral("gridSipAccount"));
}
