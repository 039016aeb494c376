/*
 * Builds what a claim row keeps about its holder, and the test for it. Expression has the server
 * join the account part of USER() with this host and system user, cut to 250 characters, then the
 * mark. Ours matches any value ending in that mark, and Shown takes the mark back off.
 */
#include "config/database/ClaimHolder.h"

#include "db/IOtlConnection.h"
#include "db/SqlLiteral.h"

#include <QSysInfo>
#include <QUuid>
#include <cstdint>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string SystemUser()
{
    // A user with no passwd entry is named by the numeric uid.
    if (const passwd* entry = getpwuid(geteuid()))
        return entry->pw_name;
    return std::to_string(geteuid());
}

std::string Mark(const IOtlConnection& db)
{
    // The id is made once per process, on first use. The connection object's address added after
    // it tells apart two connections of one program.
    static const std::string program = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return std::string(1, ClaimHolder::kMark) + program + "/" +
           std::to_string(reinterpret_cast<std::uintptr_t>(&db));
}

std::string Quoted(const std::string& text, int dbType)
{
    return "'" + EscapeSqlText(text, dbType) + "'";
}

} // namespace

namespace ClaimHolder {

std::string Expression(IOtlConnection& db)
{
    const int dbType = db.GetDbType();
    const std::string machine = QSysInfo::machineHostName().toStdString();
    // Cutting only the readable part to 250 characters keeps the mark whole at the end, where Ours
    // and Shown look for it.
    return "CONCAT(LEFT(CONCAT(SUBSTRING_INDEX(USER(), '@', 1), " +
           Quoted(" @ " + machine + "（系统用户 " + SystemUser() + "）", dbType) + "), 250), " +
           Quoted(Mark(db), dbType) + ")";
}

std::string Shown(const std::string& savedBy)
{
    // rfind takes the last mark, so a '#' in a host or user name stays in what is shown. With no
    // mark at all, npos keeps the whole text.
    return savedBy.substr(0, savedBy.rfind(kMark));
}

std::string Ours(const std::string& column, IOtlConnection& db)
{
    return column + " LIKE " + Quoted("%" + Mark(db), db.GetDbType());
}

} // namespace ClaimHolder
