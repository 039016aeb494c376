/*
 * Lists data sources and installed drivers through the ODBC catalogue calls, and adds, reads,
 * changes and removes the user's own data sources through the unixODBC installer library. Each
 * listing allocates its own environment handle with CEnvironment, which frees it on return. Each
 * write follows the same order: SourceProblem checks the form, KeepCopy saves the user's file as
 * .bak, then CUserScope points the installer at user data sources while the keys are written.
 * Installer failures are reported in the installer's own words through InstallerError.
 */
#include "db/COdbcDataSources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

namespace {

/// An environment handle for the catalogue calls, freed with it.
class CEnvironment
{
public:
    // When allocation fails the handle is set back to null, so List and Drivers return an empty
    // list without calling the driver manager. The ODBC 3 version is set before the environment is
    // used for any catalogue call.
    CEnvironment()
    {
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env) == SQL_SUCCESS)
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        else
            m_env = SQL_NULL_HENV;
    }
    ~CEnvironment()
    {
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    CEnvironment(const CEnvironment&) = delete;
    CEnvironment& operator=(const CEnvironment&) = delete;

    SQLHENV Get() const { return m_env; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
};

bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The first call uses `first`, which picks user or system sources, and later calls use
// SQL_FETCH_NEXT until the call returns SQL_NO_DATA or an error. A name longer than its buffer
// comes back cut with SQL_SUCCESS_WITH_INFO, which still counts as success. A name already in
// `sources` is skipped, so a source added earlier hides a later one of the same name.
void AddSources(SQLHENV env, SQLUSMALLINT first, bool system, std::vector<OdbcDataSource>& sources)
{
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR driver[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT driverLength = 0;
    for (SQLUSMALLINT direction = first; Succeeded(SQLDataSources(
             env, direction, name, sizeof name, &nameLength, driver, sizeof driver, &driverLength));
         direction = SQL_FETCH_NEXT) {
        OdbcDataSource source{reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(driver),
                              system};
        const bool hidden =
            std::any_of(sources.begin(), sources.end(),
                        [&source](const OdbcDataSource& known) { return known.name == source.name; });
        if (!hidden)
            sources.push_back(std::move(source));
    }
}

/// The installer library's last error, as it words it.
std::string InstallerError()
{
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH] = {};
    WORD length = 0;
    // Record 1 is the installer's first error. When there is no record, or its text is empty, a
    // fixed fallback text is returned.
    if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_NO_DATA || message[0] == '\0')
        return "未知原因";
    return message;
}

bool WriteValue(const std::string& section, const char* key, const std::string& value, std::string& error)
{
    // An empty value writes nothing and reports success, so the key stays absent. For an empty
    // port this leaves the driver's default in force.
    if (value.empty() || SQLWritePrivateProfileString(section.c_str(), key, value.c_str(), "odbc.ini"))
        return true;
    error = "无法写入数据源 " + section + " 的 " + key + "：" + InstallerError();
    return false;
}

/// Where the installer library writes user data sources until it goes.
class CUserScope
{
public:
    // Installer writes made while this object lives go to the user's odbc.ini. The destructor sets
    // the mode back to ODBC_BOTH_DSN, so later calls see both user and system sources.
    CUserScope() { SQLSetConfigMode(ODBC_USER_DSN); }
    ~CUserScope() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    CUserScope(const CUserScope&) = delete;
    CUserScope& operator=(const CUserScope&) = delete;
};

/// The user's odbc.ini as unixODBC finds it.
std::string UserIniPath()
{
    // ODBCINI is used only when it is set and not empty. With HOME also unset, the path becomes
    // "/.odbc.ini".
    if (const char* path = std::getenv("ODBCINI"); path && *path)
        return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.odbc.ini";
}

/// unixODBC writes the whole file anew, without its comments: the user's file as it was is
/// kept beside it first. A missing or empty file (unixODBC makes an empty one when it lists
/// the data sources) holds nothing to keep.
bool KeepCopy(const std::string& path, std::string& error)
{
    std::ifstream original(path, std::ios::binary);
    if (!original)
        return true;
    const std::string content((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    if (content.empty())
        return true;
    // The copy is opened with trunc, so each write replaces the previous .bak. A failed flush
    // stops the caller before unixODBC rewrites the file.
    std::ofstream copy(path + ".bak", std::ios::binary | std::ios::trunc);
    copy.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (copy.flush())
        return true;
    error = "无法在写入前备份 " + path + "（" + path + ".bak）";
    return false;
}

bool IsPort(const std::string& text)
{
    // Allowing at most five ASCII digits keeps std::stoi from throwing. For example, "08080" reads
    // as 8080 and passes, while "0" and "65536" fail the range check.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535;
}

/// Why `text` cannot stand in odbc.ini as `what` of a data source; empty when it can.
std::string IniProblem(const std::string& text, const char* what)
{
    // A CR or LF anywhere is reported first, then a blank at either end. An empty text passes
    // here, and the callers check emptiness on their own.
    if (text.find_first_of("\r\n") != std::string::npos)
        return std::string(what) + "不能含有换行";
    if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
        return std::string(what) + "的首尾不能是空格";
    return {};
}

} // namespace

std::vector<OdbcDataSource> COdbcDataSources::List()
{
    std::vector<OdbcDataSource> sources;
    CEnvironment env;
    if (env.Get() == SQL_NULL_HENV)
        return sources;
    // User sources are added before system ones, so AddSources' name check lets a user source hide
    // a system source of the same name.
    AddSources(env.Get(), SQL_FETCH_FIRST_USER, false, sources);
    AddSources(env.Get(), SQL_FETCH_FIRST_SYSTEM, true, sources);
    return sources;
}

std::vector<std::string> COdbcDataSources::Drivers()
{
    std::vector<std::string> drivers;
    CEnvironment env;
    if (env.Get() == SQL_NULL_HENV)
        return drivers;
    SQLCHAR name[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    // The walk starts at SQL_FETCH_FIRST and keeps only each driver's name.
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         Succeeded(SQLDrivers(env.Get(), direction, name, sizeof name, &nameLength, attributes,
                              sizeof attributes, &attributesLength));
         direction = SQL_FETCH_NEXT)
        drivers.emplace_back(reinterpret_cast<const char*>(name));
    return drivers;
}

std::string COdbcDataSources::DriverUse(const std::string& driver)
{
    // Matching is by lower-cased substring. For example, "MariaDB ODBC 3.1 Driver" contains
    // "mariadb" and maps to "MySQL/MariaDB". The MySQL names are tested before the SQL Server
    // ones.
    std::string lower(driver);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.find("mariadb") != std::string::npos || lower.find("mysql") != std::string::npos ||
        lower.find("maodbc") != std::string::npos)
        return "MySQL/MariaDB";
    if (lower.find("freetds") != std::string::npos || lower.find("tdsodbc") != std::string::npos ||
        lower.find("sql server") != std::string::npos)
        return "SQL Server";
    return {};
}

int COdbcDataSources::DriverRank(const std::string& driver)
{
    const std::string use = DriverUse(driver);
    // Gives 0 for MySQL/MariaDB, 1 for SQL Server and 2 for every other driver, for use as a sort
    // key.
    return use == "MySQL/MariaDB" ? 0 : use == "SQL Server" ? 1 : 2;
}

bool COdbcDataSources::Defined(const std::string& name)
{
    const std::vector<OdbcDataSource> sources = List();
    return std::any_of(sources.begin(), sources.end(),
                       [&name](const OdbcDataSource& source) { return source.name == name; });
}

namespace {

/// Why `source` cannot be written as it stands; empty when it can. `knownDriver` is a driver
/// the data source already names, which may be a library's path rather than an installed name.
std::string SourceProblem(const NewDataSource& source, const std::string& knownDriver)
{
    // The first problem found is returned, in this order: the name, blanks and line breaks, the
    // driver, an empty server, then the port.
    if (source.name.empty() || source.name.find_first_of("[]=;{}") != std::string::npos)
        return "数据源名称不能为空，也不能含有 [ ] = ; { }";
    for (const auto& [text, what] :
         {std::pair{&source.name, "数据源名称"}, std::pair{&source.server, "服务器"},
          std::pair{&source.database, "数据库"}}) {
        std::string problem = IniProblem(*text, what);
        if (!problem.empty())
            return problem;
    }
    const std::vector<std::string> drivers = COdbcDataSources::Drivers();
    // A driver equal to the one the source already names passes even when it is not an installed
    // name, such as a library path.
    if (source.driver != knownDriver &&
        std::find(drivers.begin(), drivers.end(), source.driver) == drivers.end())
        return "驱动程序 " + source.driver + " 没有安装";
    if (source.server.empty())
        return "请填写服务器的地址或主机名";
    if (!source.port.empty() && !IsPort(source.port))
        return "端口 " + source.port + " 不是 1 到 65535 之间的数";
    return {};
}

std::string UserValue(const std::string& section, const char* key)
{
    char value[1024] = {};
    // A missing key reads as the empty default. A value longer than 1023 bytes comes back cut.
    SQLGetPrivateProfileString(section.c_str(), key, "", value, sizeof value, "odbc.ini");
    return value;
}

/// Where the data source of that name is defined, so that only the user's own are changed.
bool IsUserSource(const std::string& name)
{
    // Because List lets a user source hide a system source of the same name, a name found only
    // among system sources gives false.
    const std::vector<OdbcDataSource> sources = COdbcDataSources::List();
    return std::any_of(sources.begin(), sources.end(), [&name](const OdbcDataSource& source) {
        return source.name == name && !source.system;
    });
}

} // namespace

bool COdbcDataSources::AddUser(const NewDataSource& source, std::string& error)
{
    error = SourceProblem(source, {});
    if (!error.empty())
        return false;
    // The name is checked against system sources too, not only the user's.
    if (Defined(source.name)) {
        error = "已有名为 " + source.name + " 的数据源，请换一个名称";
        return false;
    }
    if (!KeepCopy(UserIniPath(), error))
        return false;
    const CUserScope userScope;
    // This creates the section with its driver. The keys follow one by one, and the chain stops at
    // the first key that fails, leaving any keys written before it in place.
    if (!SQLWriteDSNToIni(source.name.c_str(), source.driver.c_str())) {
        error = "无法写入数据源 " + source.name + "：" + InstallerError();
        return false;
    }
    return WriteValue(source.name, "SERVER", source.server, error) &&
           WriteValue(source.name, "PORT", source.port, error) &&
           WriteValue(source.name, "DATABASE", source.database, error);
}

bool COdbcDataSources::ReadUser(const std::string& name, NewDataSource& source, std::string& error)
{
    if (!IsUserSource(name)) {
        error = "本用户的 ODBC 设置中没有名为 " + name + " 的数据源";
        return false;
    }
    const CUserScope userScope;
    // Each key is read from the user's file only, because CUserScope is active.
    source = {name, UserValue(name, "Driver"), UserValue(name, "SERVER"), UserValue(name, "PORT"),
              UserValue(name, "DATABASE")};
    return true;
}

bool COdbcDataSources::ChangeUser(const NewDataSource& source, std::string& error)
{
    NewDataSource before;
    // Reading first confirms the source is the user's own and yields its current driver. That
    // driver is passed to SourceProblem as knownDriver, so an unchanged library path still passes.
    if (!ReadUser(source.name, before, error))
        return false;
    error = SourceProblem(source, before.driver);
    if (!error.empty() || !KeepCopy(UserIniPath(), error))
        return false;
    // Only the form's keys are written: what else the section holds (a character set, a first
    // statement of the site's) stays as it is.
    const CUserScope userScope;
    for (const auto& [key, value] :
         {std::pair{"Driver", &source.driver}, std::pair{"SERVER", &source.server},
          std::pair{"PORT", &source.port}, std::pair{"DATABASE", &source.database}}) {
        // An empty field passes a null value, which removes the key. Clearing the port, for
        // example, drops PORT so the driver's default applies.
        if (!SQLWritePrivateProfileString(source.name.c_str(), key, value->empty() ? nullptr : value->c_str(),
                                          "odbc.ini")) {
            error = std::string("无法写入数据源 ") + source.name + " 的 " + key + "：" + InstallerError();
            return false;
        }
    }
    return true;
}

bool COdbcDataSources::RemoveUser(const std::string& name, std::string& error)
{
    // Only a source found among the user's own is removed; a system source of that name is
    // refused.
    if (!IsUserSource(name)) {
        error = "本用户的 ODBC 设置中没有名为 " + name + " 的数据源";
        return false;
    }
    if (!KeepCopy(UserIniPath(), error))
        return false;
    const CUserScope userScope;
    if (SQLRemoveDSNFromIni(name.c_str()))
        return true;
    error = "无法删除数据源 " + name + "：" + InstallerError();
    return false;
}
