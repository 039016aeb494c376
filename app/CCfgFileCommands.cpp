/*
 * Runs the window's file commands on the configuration: export to JSON or CSV, compare a file with
 * the database, import a file, a backup, a history version or a CSV sheet, and convert tables.
 * Each command builds its own CCfgFileSession over m_db and reads the database into it through
 * ReadDatabase; imports read their file before that. Every import ends in WriteAfterQuestion,
 * which compares, asks through WindowImportQuestions over a busy scope, runs CCfgImport::Run and
 * reports the outcome. Errors travel as strings, where empty means success, and m_folder carries
 * the last chosen folder from one command to the next.
 */
#include "app/CCfgFileCommands.h"

#include "config/catalogue/CfgGroups.h"
#include "config/database/CCfgHistory.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/formats/CCfgBackups.h"
#include "config/sessions/CCfgClusterConversion.h"
#include "config/sessions/CCfgFileSession.h"
#include "config/sessions/CCfgImport.h"
#include "controls/CBusyScope.h"
#include "controls/CFileChooser.h"
#include "controls/UserMessage.h"
#include "db/CDsnSettings.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogBackups.h"
#include "dialogs/CDialogCfgChanges.h"
#include "dialogs/CDialogCsvList.h"
#include "dialogs/CDialogHistory.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>

namespace {

// Reads the saved DSN settings on every call, so messages and suggested names use the data source
// as it is now, not as it was when this object was built.
std::string DataSource()
{
    DsnValues values;
    CDsnSettings::Read(values);
    return values.dsn;
}

/// A file name for an export: the data source, `word` and the time, with the characters that
/// file systems refuse replaced.
QString SuggestedName(const std::string& dsn, const QString& word, const QString& suffix)
{
    // With an empty data source name a fixed default name is used. For example, dsn "a/b" with
    // word "x" and suffix "csv" gives "a_b-x-" followed by the time and ".csv".
    QString name = dsn.empty() ? QStringLiteral("tarvex") : QString::fromStdString(dsn);
    if (!word.isEmpty())
        name += QLatin1Char('-') + word;
    // Only the data source and word part is scanned: control characters below 0x20 and each listed
    // reserved character become '_'. The time and suffix added afterwards hold only digits, '-'
    // and '.'.
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return name + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm")) +
           QLatin1Char('.') + suffix;
}

// Returns a reference to a function-local static, built on first use and valid for the rest of the
// program.
const CCfgFileCommands::FileKind& ConfigurationFiles()
{
    static const CCfgFileCommands::FileKind kind{QStringLiteral("配置文件 (*.json)"), QStringLiteral("json")};
    return kind;
}

const CCfgFileCommands::FileKind& SheetFiles()
{
    static const CCfgFileCommands::FileKind kind{QStringLiteral("CSV 表格 (*.csv)"), QStringLiteral("csv")};
    return kind;
}

} // namespace

// The QObject parent is the window, so this object is destroyed with it. The start folder comes
// from the chooser's last folder.
CCfgFileCommands::CCfgFileCommands(QWidget* window, CCfgDocument& document, IOtlConnection& db,
                                   RefreshPages refreshPages)
    : QObject(window), m_window(window), m_db(db), m_document(document),
      m_refreshPages(std::move(refreshPages)), m_folder(CFileChooser::LastFolder())
{
}

// In save mode the chooser opens on a suggested file name inside m_folder; in open mode it opens
// on the folder itself. An all-files filter is always offered after the kind's own filter.
QString CCfgFileCommands::ChooseFile(bool save, const QString& title, const FileKind& kind,
                                     const QString& nameWord)
{
    CFileChooser::Request request;
    request.owner = m_window;
    request.mode = save ? CFileChooser::Mode::Save : CFileChooser::Mode::Open;
    request.title = title;
    request.start =
        save ? QDir(m_folder).filePath(SuggestedName(DataSource(), nameWord, kind.suffix)) : m_folder;
    request.filters = QStringList{kind.filter, QStringLiteral("所有文件 (*)")};
    request.defaultSuffix = kind.suffix;
    const QString path = CFileChooser::Choose(request);
    // m_folder changes only when a file was actually chosen, so cancelling keeps the previous
    // folder for the next command.
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
    return path;
}

// The busy indicator lasts for the whole read. On failure the session's error gets a hint to check
// the tables appended. Imports pass Edit; export, compare and conversion pass ReadOnly.
std::string CCfgFileCommands::ReadDatabase(CCfgFileSession& session, CfgLoadUse use)
{
    const CBusyScope busy(m_window, QStringLiteral("正在读取数据库中的配置..."));
    std::string error;
    return session.ReadDatabase(use, error) ? std::string() : error + "。\r\n请检查数据库中的这些表后重试";
}

QString CCfgFileCommands::Heading(const QString& path) const
{
    return QStringLiteral("数据源 %1 中的配置 -> 文件 %2 中的配置：")
        .arg(QString::fromStdString(DataSource()), QDir::toNativeSeparators(path));
}

// The file is chosen before the database is read, so cancelling costs no database work.
void CCfgFileCommands::OnExportCfg()
{
    const QString path = ChooseFile(true, QStringLiteral("导出配置到文件"), ConfigurationFiles());
    if (path.isEmpty())
        return;
    CCfgFileSession session(m_db);
    std::string error = ReadDatabase(session, CfgLoadUse::ReadOnly);
    // Export runs only when the read returned empty, so `error` holds the message of whichever
    // step failed.
    if (!error.empty() || !session.Export(path, error)) {
        ShowFailure(m_window, "配置导出失败：" + error);
        return;
    }
    // What the pages show unsaved is not in the database, so not in the file either.
    ShowNotice(m_window, "配置已导出到 " + QDir::toNativeSeparators(path).toStdString() +
                             "。\r\n文件中是数据源 " + DataSource() +
                             " 中现有的配置；各页面上尚未保存的修改不在其中。");
}

// The file is read first; the database is read only when that succeeds.
void CCfgFileCommands::OnCompareCfg()
{
    const QString path = ChooseFile(false, QStringLiteral("选择要比较的配置文件"), ConfigurationFiles());
    if (path.isEmpty())
        return;
    CCfgFileSession session(m_db);
    std::string error;
    if (session.ReadFile(path, error))
        error = ReadDatabase(session, CfgLoadUse::ReadOnly);
    if (!error.empty()) {
        ShowFailure(m_window, "配置比较失败：" + error);
        return;
    }
    const CCfgChanges changes = session.Compare();
    if (changes.IsEmpty()) {
        ShowNotice(m_window, "文件 " + QDir::toNativeSeparators(path).toStdString() + " 与数据源 " +
                                 DataSource() + " 中的配置没有差异。");
        return;
    }
    // View mode passes an empty warning; the dialog only shows the differences.
    CDialogCfgChanges viewer(CDialogCfgChanges::Mode::View, Heading(path),
                             QString::fromStdString(changes.ToText()), QString(), m_window);
    viewer.exec();
}

void CCfgFileCommands::OnImportCfg()
{
    const QString path = ChooseFile(false, QStringLiteral("选择要导入的配置文件"), ConfigurationFiles());
    if (!path.isEmpty())
        ImportFile(path);
}

// A chosen backup takes the same path as a file the user picked, including the confirmation.
void CCfgFileCommands::OnRestoreBackup()
{
    CDialogBackups backups(CCfgBackups::List(), m_window);
    if (backups.exec() == QDialog::Accepted)
        ImportFile(backups.ChosenPath());
}

// The history is listed with an empty first argument. A listing failure shows the raw error.
void CCfgFileCommands::OnHistory()
{
    std::vector<CCfgHistory::Entry> entries;
    std::string error;
    if (!CCfgHistory::List(m_db, {}, entries, error)) {
        ShowFailure(m_window, error);
        return;
    }
    CDialogHistory::Source source;
    // Returns the failure text in place of the changes, so the dialog shows an error as the
    // entry's content.
    source.changesOf = [this](long long id) {
        std::string changes;
        std::string failure;
        return CCfgHistory::Changes(m_db, id, changes, failure) ? changes : failure;
    };
    // Returns an empty string when the note was saved.
    source.saveNote = [this](long long id, const std::string& note) {
        std::string failure;
        CCfgHistory::SetNote(m_db, id, note, failure);
        return failure;
    };
    // The account comes from the server's CURRENT_USER(), not from the DSN settings.
    source.account = m_db.QueryValue("SELECT CURRENT_USER()");
    CDialogHistory history(std::move(entries), std::move(source), m_window);
    if (history.exec() != QDialog::Accepted)
        return;
    // The version goes to the import as a backup file of its group, named for the entry.
    QByteArray version;
    // The temporary folder is removed when this method returns, which is after ImportFile has
    // finished with the file inside it. The file name carries the entry id and whether the state
    // after or before the change is restored.
    const QTemporaryDir folder;
    const QString path = folder.filePath(
        QStringLiteral("修改历史第%1条%2.json")
            .arg(history.ChosenId())
            .arg(history.RestoresAfter() ? QStringLiteral("修改后") : QStringLiteral("修改前")));
    // WriteBytes runs only if Version succeeded, so `error` names the step that failed and nothing
    // is imported.
    if (!CCfgHistory::Version(m_db, history.ChosenId(), history.RestoresAfter(), version, error) ||
        !CCfgFile::WriteBytes(version, path, error)) {
        ShowFailure(m_window, "无法恢复：" + error + "\r\n未写入任何内容。");
        return;
    }
    ImportFile(path);
}

// The list is chosen first because its layout title names both the dialog and the suggested file.
void CCfgFileCommands::OnExportSheet()
{
    CDialogCsvList choice(CDialogCsvList::Purpose::Export, m_window);
    if (choice.exec() != QDialog::Accepted)
        return;
    const CsvListLayout& layout = CsvListLayoutOf(choice.List());
    const QString path = ChooseFile(true, QStringLiteral("导出%1表格").arg(QString::fromUtf8(layout.title)),
                                    SheetFiles(), QString::fromUtf8(layout.title));
    if (path.isEmpty())
        return;
    CCfgFileSession session(m_db);
    std::string error = ReadDatabase(session, CfgLoadUse::ReadOnly);
    if (!error.empty() || !session.ExportSheet(choice.List(), path, error)) {
        ShowFailure(m_window, "表格导出失败：" + error);
        return;
    }
    ShowNotice(m_window, std::string(layout.title) + "已导出到 " +
                             QDir::toNativeSeparators(path).toStdString() + "。\r\n文件中是数据源 " +
                             DataSource() + " 中现有的" + layout.title + "；页面上尚未保存的修改不在其中。");
}

// The sheet is checked inside its own block, so its busy indicator closes before ReadDatabase
// opens another.
void CCfgFileCommands::OnImportSheet()
{
    CDialogCsvList choice(CDialogCsvList::Purpose::Import, m_window);
    if (choice.exec() != QDialog::Accepted)
        return;
    const CsvListLayout& layout = CsvListLayoutOf(choice.List());
    const QString path = ChooseFile(
        false, QStringLiteral("选择要导入的%1表格").arg(QString::fromUtf8(layout.title)), SheetFiles());
    if (path.isEmpty())
        return;
    CCsvSheet sheet;
    std::string error;
    bool read = false;
    {
        const CBusyScope busy(m_window, QStringLiteral("正在检查表格..."));
        read = sheet.Read(path, choice.List(), error);
    }
    CCfgFileSession session(m_db);
    // If the sheet could not be read, the database is not read and `error` keeps the sheet's
    // message. The non-empty check then stops TakeSheet from running.
    if (read)
        error = ReadDatabase(session, CfgLoadUse::Edit);
    if (!error.empty() || !session.TakeSheet(sheet, choice.Mode(), error)) {
        ShowFailure(m_window, "表格导入失败：" + error);
        return;
    }
    // The note reports the detected encoding, the row count, the list title and the mode. It
    // becomes the opening of the confirmation warning.
    const bool replace = choice.Mode() == CCsvSheet::Mode::Replace;
    const QString note = QStringLiteral("已按 %1 读取文件中的 %2 条%3记录（%4）。\r\n")
                             .arg(QString::fromStdString(sheet.Encoding()), QString::number(sheet.RowCount()),
                                  QString::fromUtf8(layout.title),
                                  replace ? QStringLiteral("替换整个表") : QStringLiteral("合并"));
    WriteAfterQuestion(session, path, std::string(layout.title) + "表格", note);
}

// The file is read before the database, so a bad file costs no database read. Either failure
// reports that nothing was written.
void CCfgFileCommands::ImportFile(const QString& path)
{
    CCfgFileSession session(m_db);
    std::string error;
    if (!session.ReadFile(path, error)) {
        ShowFailure(m_window, "配置导入失败：" + error + "\r\n未写入任何内容。");
        return;
    }
    error = ReadDatabase(session, CfgLoadUse::Edit);
    if (!error.empty()) {
        ShowFailure(m_window, "配置导入失败：" + error + "\r\n未写入任何内容。");
        return;
    }
    WriteAfterQuestion(session, path, "配置", QString());
}

namespace {

/// The window's questions, asked over the busy window.
class WindowImportQuestions final : public ICfgImportQuestions
{
public:
    // Keeps a reference to the busy scope, so it must not outlive it. In WriteAfterQuestion both
    // live in the same block, and the scope is declared first so it is destroyed last.
    WindowImportQuestions(QWidget* window, CBusyScope& busy, QString heading, QString note, std::string dsn)
        : m_window(window), m_busy(busy), m_heading(std::move(heading)), m_note(std::move(note)),
          m_dsn(std::move(dsn))
    {
    }

    // The warning is the caller's note, which may hold the problem list, followed by the differing
    // groups and the data source. It returns true only when the dialog is accepted.
    bool ConfirmImport(const CCfgChanges& changes) override
    {
        const QString warning =
            m_note +
            QStringLiteral(
                "确定后将把文件中的%1写入数据源 %2（这些配置组的表先清空再写入），其余配置组不变。\r\n"
                "导入后这些配置组的页面显示新的配置，其上尚未保存的修改将被丢弃；其余页面上的修改保留。")
                .arg(QString::fromStdString(CfgGroupNames(changes.DifferingGroups())),
                     QString::fromStdString(m_dsn));
        // The dialog is run through m_busy.Ask rather than directly over the window.
        return m_busy.Ask([&] {
            CDialogCfgChanges question(CDialogCfgChanges::Mode::ConfirmImport, m_heading,
                                       QString::fromStdString(changes.ToText()), warning, m_window);
            return question.exec() == QDialog::Accepted;
        });
    }

    // Asked by CCfgImport::Run for one group at a time; a refusal keeps only that group from being
    // written.
    bool Overwrite(CfgGroup group, const CCfgChanges& changes) override
    {
        return m_busy.Ask([&] {
            return CDialogCfgChanges::ConfirmOverwrite(
                m_window, group, changes, QStringLiteral("自列出差异以来"),
                QStringLiteral("覆盖：用文件中的内容替换数据库中的这些修改。取消：这组配置不写入任何内容。"));
        });
    }

private:
    QWidget* m_window;
    CBusyScope& m_busy;
    QString m_heading;
    QString m_note;
    std::string m_dsn;
};

} // namespace

// `dsn` is read once, so the question and every report name the same data source. `changes` is
// computed once and used for the problem check, the question, the run and the page refresh.
void CCfgFileCommands::WriteAfterQuestion(CCfgFileSession& session, const QString& path,
                                          const std::string& subject, const QString& note)
{
    const std::string dsn = DataSource();
    // Whether history is kept depends on the connection's own data source name, not on `dsn`.
    session.SetHistory({}, CDsnSettings::KeepsHistory(m_db.DataSourceName()));
    CfgImportOutcome outcome;
    const CCfgChanges changes = session.Compare();
    // A list replaced from a spreadsheet may drop a record that others name: said before asking.
    QString warning = note;
    // Problems are found before asking, so the user sees them in the question and not after the
    // write.
    const std::vector<CfgProblem> problems = session.ProblemsAfter(changes);
    if (!problems.empty())
        warning += QString::fromStdString("导入后的线路配置有 " + ProblemsText(problems, kProblemsListed) +
                                          "\r\n中间件按这样的配置运行时，涉及的呼叫可能失败。\r\n");
    {
        // The busy scope and the questions close at the end of this block, before any result
        // message is shown.
        CBusyScope busy(m_window, QStringLiteral("正在导入配置..."));
        WindowImportQuestions questions(m_window, busy, Heading(path), warning, dsn);
        outcome = CCfgImport::Run(session, changes, m_document, questions);
    }
    // Unchanged and Refused get a message and NotConfirmed returns silently; in those three cases
    // the pages are not refreshed.
    switch (outcome.result) {
    case CfgImportOutcome::Result::Unchanged:
        ShowNotice(m_window, "文件 " + QDir::toNativeSeparators(path).toStdString() + " 与数据源 " + dsn +
                                 " 中的配置没有差异，未写入任何内容。");
        return;
    case CfgImportOutcome::Result::Refused:
        ShowFailure(m_window, subject + "导入失败：" + outcome.error);
        return;
    case CfgImportOutcome::Result::NotConfirmed:
        return;
    case CfgImportOutcome::Result::Written:
    case CfgImportOutcome::Result::Failed:
        break;
    }
    // The document now holds the file's groups (also one whose writing failed, as after a
    // failed Save), so Save from the pages writes them again.
    m_refreshPages(changes.DifferingGroups());
    std::string report =
        outcome.result == CfgImportOutcome::Result::Written
            ? subject + "已导入，已写入数据源 " + dsn + "：" + CfgGroupNames(outcome.written) + "。"
            : subject + "导入失败：" + outcome.error;
    // A reconnection is reported after both success and failure.
    if (outcome.reconnected)
        report += "\r\n（与数据库的连接曾经断开，写入前已重新连接。）";
    // A history-recording error is appended without changing whether the import counts as written.
    if (!session.HistoryError().empty())
        report += "\r\n" + session.HistoryError();
    ShowNotice(m_window, report);
}

// The database is read first; session.Database() is later handed to Convert. Find fills `tables`
// with what still needs converting.
void CCfgFileCommands::OnConvertForCluster()
{
    IOtlConnection& db = m_db;
    CCfgFileSession session(db);
    std::vector<CCfgClusterConversion::Table> tables;
    std::string error = ReadDatabase(session, CfgLoadUse::ReadOnly);
    if (!error.empty() || !CCfgClusterConversion::Find(db, tables, error)) {
        ShowFailure(m_window, "未转换任何表：" + error);
        return;
    }
    if (tables.empty()) {
        // Even when nothing needs converting, the document is told the tables are converted, so it
        // matches the database.
        m_document.TablesConverted();
        ShowNotice(m_window, "数据源 " + DataSource() + " 的配置表都已是 InnoDB，无需转换。");
        return;
    }
    // The cluster note is appended to the question only when it is non-empty.
    const std::string clusterNote = CCfgClusterConversion::ClusterNote(db);
    if (ShowMessage(m_window,
                    "数据源 " + DataSource() + " 中" + CCfgClusterConversion::kWhy + "\r\n" +
                        CCfgClusterTables::Names(tables) +
                        "\r\n\r\n把它们转换为 InnoDB？转换前会先备份全部配置组；表中的数据不变。" +
                        (clusterNote.empty() ? std::string() : "\r\n" + clusterNote),
                    "转换为事务表", MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    CCfgClusterConversion::Result result;
    {
        const CBusyScope busy(m_window, QStringLiteral("正在转换配置表..."));
        // On failure this returns before TablesConverted, so the document's state is left
        // unchanged.
        if (!CCfgClusterConversion::Convert(db, session.Database(), tables, result, error)) {
            ShowFailure(m_window, "转换失败：" + error);
            return;
        }
    }
    m_document.TablesConverted();
    std::string text = "已转换为 InnoDB：" + result.ConvertedNames() + "\r\n";
    // Rewritten groups are listed only when there are any; every backup path is listed on its own
    // line.
    if (!result.rewritten.empty())
        text += "各节点已与本节点一致：" + CfgGroupNames(result.rewritten) + "\r\n";
    text += "转换前的配置已备份在：";
    for (const std::string& backup : result.backups)
        text += "\r\n" + backup;
    ShowNotice(m_window, text);
}
