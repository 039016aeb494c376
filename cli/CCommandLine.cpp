/*
 * Runs the program's commands that need no window: each `Command` pairs a word with its argument
 * pattern, help text and a runner, and `Run` parses the arguments, finds the command and hands it
 * a `Given` that bundles the process's one connection with the parsed options. The file commands
 * and sheet commands read their input, log in through `Given::LogIn`, print the differences and
 * only then import, asking on the terminal unless --yes is set. Every runner returns one of the
 * three exit codes `kDone`, `kChanges` or `kFailed`. `IsCommand` and `HasDisplay` let the caller
 * decide beforehand whether to start the window or run a command.
 */
#include "cli/CCommandLine.h"

#include "cli/CTerminal.h"
#include "cli/CommandSource.h"
#include "cli/HistoryText.h"
#include "cli/QtTranslations.h"
#include "config/catalogue/CfgGroups.h"
#include "config/catalogue/CfgLineRules.h"
#include "config/database/CCfgHistory.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/formats/CCfgBackups.h"
#include "config/formats/CCfgFile.h"
#include "config/formats/CCsvSheet.h"
#include "config/sessions/CCfgClusterConversion.h"
#include "config/sessions/CCfgFileSession.h"
#include "config/sessions/CCfgImport.h"
#include "db/CDsnSettings.h"
#include "db/ConnectAdvice.h"
#include "db/IOtlConnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Writes the bytes as they are and flushes at once, so lines sent to stdout and to stderr appear
// in the order they were printed.
void Print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Every failure goes to stderr with the program's prefix and gives the exit code `kFailed`, so a
// runner can return it directly.
int Fail(const std::string& message)
{
    Print(stderr, "tarvex: " + message + "\n");
    return CCommandLine::kFailed;
}

/// Connects as the window does and reads the whole configuration into `session`.
/// `noPassword`: none was given and none could be asked for.
bool ConnectAndRead(IOtlConnection& db, const DsnValues& source, bool noPassword, CfgLoadUse use,
                    CCfgFileSession& session, std::string& error)
{
    // The connection is opened first; only after that does the session read through it.
    IOtlConnection* connection = &db;
    std::string connectError;
    if (!connection->ConnectDsnToRead(source.dsn, source.user, source.password, connectError)) {
        error = "无法连接数据源 " + source.dsn + "：" + connectError;
        // With no password available, the login was tried with an empty one, so the message also
        // explains where a password can come from.
        if (noPassword)
            error += std::string("\r\n未提供密码（没有终端可以询问），因此以空密码登录。密码可以来自 "
                                 "--password-file 指定的文件、环境变量 ") +
                     CommandSource::kPasswordVariable +
                     "，或在 Tarvex 窗口中为该数据源和用户保存的设置；在终端中运行时会询问密码。";
        return false;
    }
    // When the read fails with the connection still open, the session's own error stands; when the
    // connection was closed during the read, the login's error replaces it.
    if (session.ReadDatabase(use, error))
        return true;
    // The session's check went with the read: a session refused there is the login's failure.
    if (!connection->IsOpen())
        error = "无法连接数据源 " + source.dsn + "：" + connection->GetLastErrorText();
    return false;
}

int Export(const QString& file, CCfgFileSession& session)
{
    std::string error;
    // The session writes the whole configuration it read from the database to `file`; its error is
    // passed on as it stands.
    if (!session.Export(file, error))
        return Fail(error);
    Print(stdout, "已将配置导出到 " + file.toStdString() + "\n");
    return CCommandLine::kDone;
}

/// Prints `problems` after `heading`; true when there are none.
bool PrintProblems(const std::string& heading, const std::vector<CfgProblem>& problems)
{
    // The text comes with CRLF line ends, which are turned into plain line breaks for the
    // terminal.
    if (!problems.empty())
        Print(stdout, QString::fromStdString(heading + ProblemsText(problems, problems.size()))
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                              .toStdString() +
                          "\n");
    return problems.empty();
}

/// Prints how the database would change, and the problems the configuration would have then.
CCfgChanges PrintChanges(const QString& file, const DsnValues& source, const CCfgFileSession& session)
{
    // The comparison runs from the database as it is to the file's configuration, and the returned
    // changes are what `Import` later writes.
    CCfgChanges changes = session.Compare();
    Print(stdout, "数据源 " + source.dsn + " 中的配置 -> 文件 " + file.toStdString() + " 中的配置：\n" +
                      changes.ToText());
    PrintProblems("之后的线路配置有 ", session.ProblemsAfter(changes));
    return changes;
}

bool Confirmed(const std::string& question)
{
    std::string answer;
    // When no line can be read (no terminal, or input closed), the answer counts as a refusal.
    if (!CTerminal::ReadLine(question + "输入 y 确认：", answer))
        return false;
    // The answer is trimmed and lowercased, so "Y", " yes " and "是" are all accepted; anything
    // else refuses.
    const QString word = QString::fromStdString(answer).trimmed().toLower();
    return word == QStringLiteral("y") || word == QStringLiteral("yes") || word == QStringLiteral("是");
}

/// The terminal's questions: the import is confirmed by typing y, unless --yes says so
/// beforehand; a colleague's changes made after the differences were listed are never
/// written over unseen.
class TerminalImportQuestions final : public ICfgImportQuestions
{
public:
    // `askFirst` false (given by --yes) makes `ConfirmImport` agree without a question.
    explicit TerminalImportQuestions(bool askFirst) : m_askFirst(askFirst) {}
    bool ConfirmImport(const CCfgChanges& changes) override
    {
        return !m_askFirst ||
               Confirmed("将以上变更写入数据库（" + CfgGroupNames(changes.DifferingGroups()) + "）？");
    }
    // Always refuses, so a group that someone else changed after the differences were listed is
    // never written.
    bool Overwrite(CfgGroup, const CCfgChanges&) override { return false; }

private:
    bool m_askFirst;
};

int Import(const CCfgChanges& changes, CCfgFileSession& session, bool askFirst)
{
    CCfgDocument document;
    TerminalImportQuestions questions(askFirst);
    const CfgImportOutcome outcome = CCfgImport::Run(session, changes, document, questions);
    // Not confirmed gives `kChanges`, like a diff that found differences; a refusal or a failure
    // gives `kFailed`.
    switch (outcome.result) {
    case CfgImportOutcome::Result::Unchanged:
        Print(stdout, "数据库已与文件一致，未写入任何内容。\n");
        return CCommandLine::kDone;
    case CfgImportOutcome::Result::NotConfirmed:
        Print(stderr, "未确认，未写入任何内容。\n");
        return CCommandLine::kChanges;
    case CfgImportOutcome::Result::Refused:
        return Fail(outcome.error);
    case CfgImportOutcome::Result::Failed:
        // A failure after a declined overwrite means the database changed after the listing, so
        // the user is told to run again and see the new differences.
        return Fail(outcome.declined ? outcome.error + "（在列出差异之后）；请重新运行，查看新的差异"
                                     : outcome.error);
    case CfgImportOutcome::Result::Written:
        break;
    }
    Print(stdout, "已写入：" + CfgGroupNames(outcome.written) + "\n");
    // A history record that failed to be written is only reported: the configuration itself was
    // written, so the exit code is still `kDone`.
    if (!session.HistoryError().empty())
        Print(stderr, session.HistoryError() + "\n");
    return CCommandLine::kDone;
}

int ListBackups()
{
    const std::vector<CCfgBackups::Entry> backups = CCfgBackups::List();
    // With no backups the folder is printed, so the user knows where backups would be kept.
    if (backups.empty()) {
        Print(stdout, "还没有备份（" + CCfgBackups::Folder().toStdString() + "）。\n");
        return CCommandLine::kDone;
    }
    for (const CCfgBackups::Entry& backup : backups) {
        // Tab-separated fields, one backup per line, in the order `List` returns them.
        Print(stdout, backup.path.toStdString() + "\t" + backup.header.time + "\t" +
                          backup.header.dataSource + "\t" + CfgGroupName(backup.header.group) + "\n");
    }
    return CCommandLine::kDone;
}

int ExportSheet(CsvList list, const QString& file, CCfgFileSession& session)
{
    std::string error;
    // `list` names the record table to write; the file is written from what the session read.
    if (!session.ExportSheet(list, file, error))
        return Fail(error);
    Print(stdout, std::string("已将") + CsvListLayoutOf(list).title + "导出到 " + file.toStdString() + "\n");
    return CCommandLine::kDone;
}

/// The options every command reads.
struct Options
{
    // Options built with a value name take a value; `yes`, `replace`, `before` and `after` are
    // plain switches. A `Command` sees all of them, whether or not it reads them.
    QCommandLineOption dsn{{QStringLiteral("d"), QStringLiteral("dsn")},
                           QStringLiteral("数据源名称（默认取自保存的设置）"),
                           QStringLiteral("名称")};
    QCommandLineOption user{{QStringLiteral("u"), QStringLiteral("user")},
                            QStringLiteral("数据库用户（默认取自保存的设置）"),
                            QStringLiteral("用户")};
    QCommandLineOption passwordFile{QStringLiteral("password-file"),
                                    QStringLiteral("从该文件的第一行读取密码"), QStringLiteral("文件")};
    QCommandLineOption yes{{QStringLiteral("y"), QStringLiteral("yes")},
                           QStringLiteral("import、import-csv、convert-innodb 时不询问，直接写入")};
    QCommandLineOption replace{QStringLiteral("replace"),
                               QStringLiteral("import-csv 时以文件为整个表（文件中没有的记录被删除）")};
    QCommandLineOption note{QStringLiteral("note"), QStringLiteral("import、import-csv 时写入修改历史的备注"),
                            QStringLiteral("文字")};
    QCommandLineOption group{QStringLiteral("group"),
                             QStringLiteral("history 只列出该配置组：middleware、device、lines"),
                             QStringLiteral("配置组")};
    QCommandLineOption since{QStringLiteral("since"), QStringLiteral("history 只列出该日期（含）以来的修改"),
                             QStringLiteral("yyyy-MM-dd")};
    QCommandLineOption limit{QStringLiteral("limit"), QStringLiteral("history 最多列出的条数"),
                             QStringLiteral("条数")};
    QCommandLineOption before{QStringLiteral("before"), QStringLiteral("history export 导出修改前的配置")};
    QCommandLineOption after{QStringLiteral("after"), QStringLiteral("history export 导出修改后的配置")};
};

/// A command as given: its words after the command's own, and the options.
struct Given
{
    // The struct holds only references to the parser and options, so it must not outlive them;
    // `Run` builds it as a temporary for one call.
    IOtlConnection& db;
    const QCommandLineParser& parser;
    const Options& options;
    // The positional words after the command's word; their count has already been checked by
    // `Command::Takes`.
    QStringList words;

    bool LogIn(DsnValues& source, CfgLoadUse use, CCfgFileSession& session, std::string& error) const
    {
        // Resolve fills in the data source and the password first; connecting is skipped when that
        // fails, and `error` then holds the reason.
        bool noPassword = false;
        return CommandSource::Resolve(parser, options.dsn, options.user, options.passwordFile, source,
                                      noPassword, error) &&
               ConnectAndRead(db, source, noPassword, use, session, error);
    }
};

/// Why the note --note gives cannot be kept with a write; empty when it can.
std::string NoteRefusal(const Given& given)
{
    // The note is checked before anything is read, so an unusable note fails before the login.
    return CCfgHistory::NoteRefusal(given.parser.value(given.options.note).toStdString());
}

/// export, diff and import: the whole configuration against a configuration or backup file.
int RunFileCommand(const Given& given, bool exporting, bool importing)
{
    // A note that cannot be kept refuses the command before the file is read or the database is
    // touched.
    if (const std::string refusal = NoteRefusal(given); !refusal.empty())
        return Fail(refusal);
    const QString file = given.words.at(0);
    CCfgFileSession session(given.db);
    DsnValues source;
    std::string error;
    // A broken file is refused before a login.
    const CfgLoadUse use = importing ? CfgLoadUse::Edit : CfgLoadUse::ReadOnly;
    // Export reads no file, since it writes one; diff and import read the file first, and the `||`
    // short-circuit then skips the login when the file fails.
    if ((!exporting && !session.ReadFile(file, error)) || !given.LogIn(source, use, session, error))
        return Fail(error);
    if (exporting)
        return Export(file, session);
    const CCfgChanges changes = PrintChanges(file, source, session);
    // diff exits with `kDone` when nothing differs and `kChanges` otherwise, so scripts can test
    // the exit code.
    if (!importing)
        return changes.IsEmpty() ? CCommandLine::kDone : CCommandLine::kChanges;
    // The history note and whether this data source keeps history are set on the session before
    // the write that records them.
    session.SetHistory(given.parser.value(given.options.note).toStdString(),
                       CDsnSettings::KeepsHistory(source.dsn));
    return Import(changes, session, !given.parser.isSet(given.options.yes));
}

/// export-csv and import-csv: one record list against a CSV file.
int RunSheetCommand(const Given& given, bool exporting)
{
    if (const std::string refusal = NoteRefusal(given); !refusal.empty())
        return Fail(refusal);
    CsvList list = CsvList::Extensions;
    // `list` keeps its default only until the word is looked up; an unknown word fails with the
    // list of names that exist.
    if (!CsvListFromWord(given.words.at(0).toStdString(), list))
        return Fail("没有名为 " + given.words.at(0).toStdString() + " 的表，可用的表：" + CsvListWords());
    // The second word is always there: "<表> <文件>" gives two required arguments, which `Takes`
    // checked.
    const QString file = given.words.at(1);
    const bool replace = given.parser.isSet(given.options.replace);
    CCsvSheet sheet;
    CCfgFileSession session(given.db);
    DsnValues source;
    std::string error;
    // A broken file is refused before a login.
    const CfgLoadUse use = exporting ? CfgLoadUse::ReadOnly : CfgLoadUse::Edit;
    // The CSV is read before the login, so a broken sheet fails without a connection.
    if ((!exporting && !sheet.Read(file, list, error)) || !given.LogIn(source, use, session, error))
        return Fail(error);
    if (exporting)
        return ExportSheet(list, file, session);
    Print(stdout, "已按 " + sheet.Encoding() + " 读取 " + file.toStdString() + "：" +
                      std::to_string(sheet.RowCount()) + " 条" + CsvListLayoutOf(list).title + "记录（" +
                      (replace ? "替换整个表" : "合并") + "）\n");
    // Merge adds or updates records by key; Replace makes the sheet the whole table, so records
    // missing from it are deleted.
    if (!session.TakeSheet(sheet, replace ? CCsvSheet::Mode::Replace : CCsvSheet::Mode::Merge, error))
        return Fail(error);
    session.SetHistory(given.parser.value(given.options.note).toStdString(),
                       CDsnSettings::KeepsHistory(source.dsn));
    return Import(PrintChanges(file, source, session), session, !given.parser.isSet(given.options.yes));
}

/// check: the lines group of the database, or of a configuration file, against the rules.
int Check(const Given& given)
{
    std::string error;
    std::string where;
    CCfgData fromFile;
    CCfgFileSession session(given.db);
    // `cfg` points at the file's data or at the database's data, depending on which source was
    // given.
    const CCfgData* cfg = &fromFile;
    if (!given.words.isEmpty()) {
        const QString file = given.words.at(0);
        CfgFileContents contents;
        if (!CCfgFile::Read(file, fromFile, error, &contents))
            return Fail(error);
        where = "文件 " + file.toStdString() + " 中的线路配置";
        // A file that holds no lines group is not an error: there is nothing to check, so the exit
        // code is `kDone`.
        if (std::find(contents.groups.begin(), contents.groups.end(), CfgGroup::Lines) ==
            contents.groups.end()) {
            Print(stdout, "文件 " + file.toStdString() + " 中没有线路配置，没有可检查的。\n");
            return CCommandLine::kDone;
        }
    } else {
        DsnValues source;
        if (!given.LogIn(source, CfgLoadUse::ReadOnly, session, error))
            return Fail(error);
        where = "数据源 " + source.dsn + " 的线路配置";
        cfg = &session.Database();
    }
    // Problems found give `kChanges`, the same code as a diff that found differences.
    if (!PrintProblems(where + "有 ", CheckLines(*cfg)))
        return CCommandLine::kChanges;
    Print(stdout, where + "没有发现问题。\n");
    return CCommandLine::kDone;
}

/// convert-innodb: the configuration tables to InnoDB, after a backup of every group.
int ConvertForCluster(const Given& given)
{
    IOtlConnection& db = given.db;
    CCfgFileSession session(db);
    DsnValues source;
    std::vector<CCfgClusterConversion::Table> tables;
    std::string error;
    // The login reads the whole configuration, which `Convert` is handed below; finding the tables
    // runs only after the login succeeds.
    if (!given.LogIn(source, CfgLoadUse::ReadOnly, session, error) ||
        !CCfgClusterConversion::Find(db, tables, error))
        return Fail(error);
    // No table to convert is success, with nothing to confirm.
    if (tables.empty()) {
        Print(stdout, "数据源 " + source.dsn + " 的配置表都已是 InnoDB，无需转换。\n");
        return CCommandLine::kDone;
    }
    Print(stdout, "数据源 " + source.dsn + " 中" + CCfgClusterConversion::kWhy +
                      CCfgClusterTables::Names(tables) + "。\n转换前会先备份全部配置组。\n");
    if (const std::string note = CCfgClusterConversion::ClusterNote(db); !note.empty())
        Print(stdout, note + "\n");
    // --yes skips the question; a refusal gives `kChanges` and leaves every table as it was.
    if (!given.parser.isSet(given.options.yes) && !Confirmed("把它们转换为 InnoDB？")) {
        Print(stderr, "未确认，未转换任何表。\n");
        return CCommandLine::kChanges;
    }
    CCfgClusterConversion::Result result;
    // The configuration read at login goes to `Convert`, together with the tables found above.
    if (!CCfgClusterConversion::Convert(db, session.Database(), tables, result, error))
        return Fail(error);
    Print(stdout, "已转换为 InnoDB：" + result.ConvertedNames() + "\n");
    if (!result.rewritten.empty())
        Print(stdout, "各节点已与本节点一致：" + CfgGroupNames(result.rewritten) + "\n");
    Print(stdout, "转换前的配置已备份在：\n");
    for (const std::string& backup : result.backups)
        Print(stdout, "  " + backup + "\n");
    return CCommandLine::kDone;
}

/// The filter of a history list from the options; false, with `error`, for one that is not.
bool HistoryFilter(const Given& given, CCfgHistory::Filter& filter, std::string& error)
{
    const QString group = given.parser.value(given.options.group);
    // The group, when given, must be one of the three group keys; an empty value means no group
    // filter.
    if (!group.isEmpty() && group != QLatin1String(CfgGroupKey(CfgGroup::System)) &&
        group != QLatin1String(CfgGroupKey(CfgGroup::Device)) &&
        group != QLatin1String(CfgGroupKey(CfgGroup::Lines))) {
        error = "没有名为 " + group.toStdString() + " 的配置组，可用的配置组：middleware、device、lines";
        return false;
    }
    filter.group = group.toStdString();
    const QString since = given.parser.value(given.options.since);
    // The date must be ISO (yyyy-MM-dd) to be valid; it is stored as typed.
    if (!since.isEmpty() && !QDate::fromString(since, Qt::ISODate).isValid()) {
        error = "--since 的日期 " + since.toStdString() + " 无效，应为 yyyy-MM-dd";
        return false;
    }
    filter.since = since.toStdString();
    // The limit is only set when --limit is given; "0", "-3" or "abc" all fail.
    if (given.parser.isSet(given.options.limit)) {
        bool number = false;
        filter.limit = given.parser.value(given.options.limit).toInt(&number);
        if (!number || filter.limit < 1) {
            error = "--limit 应为正整数";
            return false;
        }
    }
    return true;
}

/// history: the change history in the database, the changes of one entry, or the group of
/// one entry before or after its write as a file that import restores.
int History(const Given& given)
{
    // `value` gives an empty string for a missing word, so "history" with no words reads no action
    // and `numbered` stays false.
    const QString action = given.words.value(0);
    bool numbered = false;
    const long long id = given.words.value(1).toLongLong(&numbered);
    const bool exportBefore = given.parser.isSet(given.options.before);
    const bool exportAfter = given.parser.isSet(given.options.after);
    const bool listing = given.words.isEmpty();
    // "history show 12" shows entry 12; "history show" alone, or a word that is not a number,
    // falls through to the usage message.
    const bool showing = action == QLatin1String("show") && numbered && given.words.size() == 2;
    // Export needs exactly one of --before and --after: both, or neither, fail with the usage
    // message.
    const bool exporting = action == QLatin1String("export") && numbered && given.words.size() == 3 &&
                           exportBefore != exportAfter;
    if (!listing && !showing && !exporting)
        return Fail("用法：tarvex history [--group 配置组] [--since yyyy-MM-dd] [--limit 条数]，"
                    "tarvex history show <编号>，tarvex history export <编号> --before|--after <文件>");
    CCfgHistory::Filter filter;
    std::string error;
    // The filter options are only read for a listing; show and export ignore them.
    if (listing && !HistoryFilter(given, filter, error))
        return Fail(error);
    CCfgFileSession session(given.db);
    DsnValues source;
    if (!given.LogIn(source, CfgLoadUse::ReadOnly, session, error))
        return Fail(error);
    if (listing) {
        std::vector<CCfgHistory::Entry> entries;
        if (!CCfgHistory::List(given.db, filter, entries, error))
            return Fail(error);
        Print(stdout, HistoryText::List(entries));
        return CCommandLine::kDone;
    }
    if (showing) {
        std::string changes;
        if (!CCfgHistory::Changes(given.db, id, changes, error))
            return Fail(error);
        Print(stdout, changes + "\n");
        return CCommandLine::kDone;
    }
    QByteArray file;
    const QString path = given.words.at(2);
    // `exportAfter` picks the version after the write, otherwise the one before; the version's
    // bytes are then written to `path` as they came.
    if (!CCfgHistory::Version(given.db, id, exportAfter, file, error) ||
        !CCfgFile::WriteBytes(file, path, error))
        return Fail(error);
    Print(stdout, "已将修改历史第 " + std::to_string(id) + " 条" + (exportAfter ? "修改后" : "修改前") +
                      "的配置导出到 " + path.toStdString() + "；用 tarvex import 该文件即可恢复\n");
    return CCommandLine::kDone;
}

/// One command: its word, the words it takes, its lines of the help, and what runs it.
struct Command
{
    const char* word;
    const char* arguments; // as the help and the usage show them; one word each
    const char* help;      // continuation lines start with a line break
    // A plain function pointer: the table's lambdas capture nothing, so they convert to one.
    int (*run)(const Given& given);

    // Counts the '<' signs: "<表> <文件>" takes 2, and "[<show|export>]" counts once because it has a
    // single '<'.
    qsizetype ArgumentCount() const { return QString::fromUtf8(arguments).count(QLatin1Char('<')); }
    /// Those in brackets may be left out.
    qsizetype OptionalCount() const { return QString::fromUtf8(arguments).count(QLatin1Char('[')); }
    bool Takes(qsizetype given) const
    {
        // "[<文件>]" gives 1 argument with 1 optional, so 0 or 1 words are taken; "" takes only 0;
        // history's pattern takes 0 to 3, and `History` then checks the form.
        return given <= ArgumentCount() && given >= ArgumentCount() - OptionalCount();
    }
};

const std::vector<Command>& Commands()
{
    // Built once, on first use; its order is the order of the help, the usage line and the list of
    // command words.
    static const std::vector<Command> commands = {
        {"export", "<文件>", "将数据库中的全部配置导出到文件（JSON）",
         [](const Given& given) { return RunFileCommand(given, true, false); }},
        {"diff", "<文件>", "比较数据库与文件，按配置组列出差异（数据库中的值 -> 文件中的值）",
         [](const Given& given) { return RunFileCommand(given, false, false); }},
        {"import", "<文件>",
         "列出差异，确认后只写入有差异的配置组（--yes 不询问）；\n也可以是一个备份文件，恢复其中的配置组",
         [](const Given& given) { return RunFileCommand(given, false, true); }},
        {"backups", "", "列出保存和导入前所做的备份（文件、时间、数据源、配置组），最新的在前",
         [](const Given&) { return ListBackups(); }},
        {"export-csv", "<表> <文件>", "将一个记录表导出为 CSV 文件（UTF-8，带 BOM，电子表格可直接打开）",
         [](const Given& given) { return RunSheetCommand(given, true); }},
        {"import-csv", "<表> <文件>",
         "从 CSV 文件（UTF-8 或 "
         "GBK）导入一个记录表：列出差异，确认后写入\n线路配置；默认合并（按键添加或更新记录），"
         "--replace "
         "以文件为整个表\n<表>：extensions（分机）、sip-accounts（SIP账户）、trunk-items（中继项）、\n"
         "trunk-matches（中继匹配）",
         [](const Given& given) { return RunSheetCommand(given, false); }},
        {"check", "[<文件>]",
         "按规则检查线路配置：引用不存在的 SIP 账户或中继项、数字与 SIP 中继\n"
         "不分、无法区分的匹配规则等；给出文件时检查文件中的配置",
         Check},
        {"history", "[<show|export>] [<编号>] [<文件>]",
         "列出数据库中的修改历史（谁、何时、从哪台机器、改了什么），最新的在前；\n"
         "--group、--since、--limit 筛选；show <编号> 列出该条的全部修改；\n"
         "export <编号> --before|--after <文件> 导出该条修改前或修改后的配置组，\n"
         "用 import 该文件即可恢复",
         History},
        {"convert-innodb", "",
         "把不是 InnoDB 的配置表转换为 InnoDB：保存从此全部写入或全部不写，集群也复制它们；\n"
         "列出这些表，确认后先备份全部配置组再转换（--yes 不询问）；旧名 convert-cluster 仍可用",
         ConvertForCluster},
    };
    return commands;
}

const Command* CommandOf(const QString& word)
{
    // The command's first name, from before it served a single server too.
    const QString name = word == QLatin1String("convert-cluster") ? QStringLiteral("convert-innodb") : word;
    for (const Command& command : Commands()) {
        if (name == QLatin1String(command.word))
            return &command;
    }
    // Unknown words, and the empty word when no command was given, give null, which `Run` turns
    // into the usage message.
    return nullptr;
}

QString Description()
{
    QString text = QStringLiteral("Tarvex 配置文件命令（无需图形界面）：\n");
    // Help text starts at column 17, and continuation lines are indented to the same column.
    const QString indent(17, QLatin1Char(' '));
    for (const Command& command : Commands()) {
        QString synopsis = QStringLiteral("  ") + QLatin1String(command.word);
        if (*command.arguments)
            synopsis += QLatin1Char(' ') + QString::fromUtf8(command.arguments);
        const QStringList lines = QString::fromUtf8(command.help).split(QLatin1Char('\n'));
        // Chinese characters take two columns of a terminal.
        qsizetype columns = 0;
        // Code points from U+2E80 up count as two columns. "  export <文件>" takes 15 columns, so 2
        // spaces pad it to 17; a longer synopsis still gets at least 2 spaces.
        for (const QChar c : synopsis)
            columns += c.unicode() >= 0x2E80 ? 2 : 1;
        text += synopsis + QString(std::max<qsizetype>(2, indent.size() - columns), QLatin1Char(' ')) +
                lines.front() + QLatin1Char('\n');
        // Every line of the help after the first goes under the first, at the indent.
        for (const QString& line : lines.mid(1))
            text += indent + line + QLatin1Char('\n');
    }
    return text + QStringLiteral(
                      "\n"
                      "数据源与用户默认取自程序保存的数据源设置，可用 --dsn、--user 另行指定。\n"
                      "密码依次取自 --password-file 指定的文件、环境变量 TARVEX_PASSWORD、\n"
                      "保存的设置（桌面密钥环，或私有的设置文件；数据源和用户与之相同时），\n"
                      "否则在终端上询问（不回显）。\n"
                      "密码从不需要写在命令行上。\n"
                      "\n"
                      "退出码：0 完成（diff：没有差异；check：没有问题）；1 diff 发现差异，check 发现问题，\n"
                      "或 import、convert-innodb 未获确认；2 出错。\n"
                      "不带命令启动时打开 Tarvex 窗口。");
}

std::string Usage()
{
    QStringList forms;
    for (const Command& command : Commands())
        forms << QStringLiteral("tarvex %1%2")
                     .arg(QLatin1String(command.word),
                          *command.arguments ? QLatin1Char(' ') + QString::fromUtf8(command.arguments)
                                             : QString());
    // One usage form per command, joined with a Chinese comma, and a pointer to --help.
    return "用法：" + forms.join(QStringLiteral("，")).toStdString() + "（选项详见 tarvex --help）";
}

/// The window's own options, which Qt takes: those followed by a value, then those alone.
const char* const kWindowOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-style",         "-stylesheet", "-session",
    "-display",     "-geometry",
};
// These options take no value, so they never take the next word with them.
const char* const kWindowOptionsAlone[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

bool IsOneOf(const char* word, const char* const* first, const char* const* last)
{
    // Qt takes its options with one dash or two.
    const char* bare = std::strncmp(word, "--", 2) == 0 ? word + 1 : word;
    return std::any_of(first, last, [bare](const char* option) { return std::strcmp(bare, option) == 0; });
}

std::string CommandWords()
{
    std::string words;
    for (const Command& command : Commands())
        words += (words.empty() ? "" : "、") + std::string(command.word);
    return words;
}

} // namespace

bool CCommandLine::IsCommand(int argc, char* argv[])
{
    // Any word other than the window's own options starts a command; --help and --version count as
    // commands too.
    for (int index = 1; index < argc; ++index) {
        const char* word = argv[index];
        // An option that takes a value also skips the word after it. When the option is the last
        // word, it has no value and counts as a command word.
        if (IsOneOf(word, std::begin(kWindowOptionsWithValue), std::end(kWindowOptionsWithValue)) &&
            index + 1 < argc) {
            ++index;
            continue;
        }
        if (IsOneOf(word, std::begin(kWindowOptionsAlone), std::end(kWindowOptionsAlone)))
            continue;
        return true;
    }
    return false;
}

bool CCommandLine::HasDisplay(int argc, char* argv[])
{
    const char* const platformOption[] = {"-platform"};
    for (int index = 1; index < argc; ++index) {
        // An explicit -platform is taken as able to show the window, whatever it names.
        if (IsOneOf(argv[index], std::begin(platformOption), std::end(platformOption)))
            return true;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform such as "offscreen" needs no display server; only xcb and wayland go on to the
    // display variables.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int CCommandLine::NoDisplay()
{
    // Lists the commands that do work here, so the message can be acted on.
    Print(stderr,
          "tarvex：Tarvex 窗口需要图形界面（桌面会话），这里没有（未设置 DISPLAY 或 WAYLAND_DISPLAY）。\n"
          "无需图形界面的命令：" +
              CommandWords() + "（详见 tarvex --help）。\n");
    return kFailed;
}

int CCommandLine::Run(int argc, char* argv[])
{
    // A core application, not a GUI one: commands run without a display.
    QCoreApplication application(argc, argv);
    SetProcessAdviceReader(AdviceReader::Console);
    // Qt's own lines of the help (-h, --help-all) in Chinese like the rest.
    InstallQtChineseTranslations(application);
    QCommandLineParser parser;
    parser.setApplicationDescription(Description());
    QStringList words;
    for (const Command& command : Commands())
        words << QString::fromLatin1(command.word);
    // The help wraps its lines at spaces only: a space after each comma keeps every name whole.
    parser.addPositionalArgument(QStringLiteral("command"), words.join(QStringLiteral(", ")),
                                 QStringLiteral("<命令>"));
    parser.addPositionalArgument(
        QStringLiteral("arguments"),
        QStringLiteral("命令所需： <文件> 为配置文件（import 也可以是备份文件）； export-csv, import-csv 的 "
                       "<文件> 为 CSV 文件"),
        QStringLiteral("[<表>] [<文件>]"));
    const Options options;
    // Every option is registered for every command, so a command can be given one it ignores
    // without the parse failing.
    parser.addOptions({options.dsn, options.user, options.passwordFile, options.yes, options.replace,
                       options.note, options.group, options.since, options.limit, options.before,
                       options.after});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("显示程序的版本"));
    parser.addOption(version);

    // `parse` rather than `process`, so a bad option fails through `Fail` with the usage line and
    // the exit code `kFailed`, and the process is not ended.
    if (!parser.parse(QCoreApplication::arguments()))
        return Fail(parser.errorText().toStdString() + "\n" + Usage());
    // `addHelpOption` also adds --help-all, which is checked by its name because no object for it
    // is kept.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        Print(stdout, parser.helpText().toStdString());
        return kDone;
    }
    if (parser.isSet(version)) {
        Print(stdout, std::string("tarvex ") + TARVEX_VERSION + "\n");
        return kDone;
    }
    const QStringList arguments = parser.positionalArguments();
    const Command* command = CommandOf(arguments.value(0));
    // The count passed to `Takes` leaves out the command's own word; with no words at all,
    // `command` is null and the `||` never reaches `Takes`.
    if (!command || !command->Takes(arguments.size() - 1))
        return Fail(Usage());
    // The one connection of the process, handed to the command.
    return command->run(Given{*IOtlConnection::getInstance(), parser, options, arguments.mid(1)});
}
