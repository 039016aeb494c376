#include "cli/CommandSource.h"

#include "cli/CTerminal.h"

#include <QCommandLineParser>
#include <QFile>
#include <cstdio>

namespace {

bool ReadPasswordFile(const QString& path, std::string& password, std::string& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "无法读取密码文件 " + path.toStdString() + "：" + file.errorString().toStdString();
        return false;
    }
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    password = line.toStdString();
    return true;
}

} // namespace

namespace CommandSource {

const char* const kPasswordVariable = "TARVEX_PASSWORD";

bool Resolve(const QCommandLineParser& parser, const QCommandLineOption& dsnOption,
             const QCommandLineOption& userOption, const QCommandLineOption& passwordFileOption,
             DsnValues& source, bool& noPassword, std::string& error)
{
    noPassword = false;
    DsnValues stored;
    // Reading the settings creates them when missing; a command leaves the user's files alone.
    const bool haveStored = QFile::exists(QString::fromStdString(CDsnSettings::FileName()));
    const CDsnSettings::PasswordFound found =
        haveStored ? CDsnSettings::Read(stored) : CDsnSettings::PasswordFound::Nowhere;
    source.dsn = parser.isSet(dsnOption) ? parser.value(dsnOption).toStdString() : stored.dsn;
    source.user = parser.isSet(userOption) ? parser.value(userOption).toStdString() : stored.user;
    if (source.dsn.empty()) {
        error = "未指定数据源：请用 --dsn 指定，或先在 Tarvex 窗口中设置数据源";
        return false;
    }
    if (parser.isSet(passwordFileOption))
        return ReadPasswordFile(parser.value(passwordFileOption), source.password, error);
    if (qEnvironmentVariableIsSet(kPasswordVariable)) {
        source.password = qgetenv(kPasswordVariable).toStdString();
        return true;
    }
    const bool storedSource = haveStored && source.dsn == stored.dsn && source.user == stored.user;
    if (storedSource &&
        (found == CDsnSettings::PasswordFound::File || found == CDsnSettings::PasswordFound::Keyring)) {
        source.password = stored.password;
        return true;
    }
    // The window kept the password in a keyring that does not answer here (a terminal without
    // a desktop session): asked for on the terminal, never taken as empty.
    const bool inUnreachableKeyring =
        storedSource && found == CDsnSettings::PasswordFound::KeyringUnavailable;
    if (inUnreachableKeyring && !CTerminal::IsInteractive()) {
        error = std::string("数据源 ") + source.dsn +
                " 的密码保存在桌面密钥环中，但这里没有密钥环应答（没有桌面会话）。"
                "请用 --password-file 指定的文件或环境变量 " +
                kPasswordVariable + " 提供密码，或在终端中运行以输入密码";
        return false;
    }
    if (!CTerminal::IsInteractive()) {
        // An account may have no password: tried without one, and said so should it fail.
        noPassword = true;
        return true;
    }
    if (inUnreachableKeyring)
        std::fputs("保存的密码在桌面密钥环中，但这里没有密钥环应答。\n", stderr);
    if (!CTerminal::ReadSecret("数据源 " + source.dsn + " 用户 " + source.user + " 的密码：",
                               source.password)) {
        error = "未输入密码";
        return false;
    }
    return true;
}

} // namespace CommandSource
