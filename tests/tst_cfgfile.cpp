// Configuration files: the file format and its round trips, the strict reading of a file,
// the comparison of two stores, and the import of a file into the private test server.
#include "config/catalogue/CfgGroups.h"
#include "config/data/CCfgData.h"
#include "config/database/CCfgDb.h"
#include "config/document/CCfgChanges.h"
#include "config/document/CCfgDocument.h"
#include "config/document/CfgLoadReport.h"
#include "config/formats/CCfgFile.h"
#include "config/sessions/CCfgFileSession.h"
#include "support/CfgFileEdits.h"
#include "support/ConfigTables.h"
#include "support/SampleConfig.h"
#include "support/ServerLog.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <climits>
#include <set>

namespace {

using Texts = std::vector<std::string>;

/// An import of the file at `path` as the window and the command line run it: the file, the
/// database read afresh, the statements of every differing group built, then written.
bool ImportFile(const QString& path, std::vector<CfgGroup>& written, std::string& error)
{
    // Stops at the first step that fails. A file that cannot be read means the database is never
    // read, and a failed Prepare means Write is never called.
    CCfgFileSession session(*IOtlConnection::getInstance());
    if (!session.ReadFile(path, error) || !session.ReadDatabase(CfgLoadUse::Edit, error))
        return false;
    // Write reports through this flag, but the import does not look at it.
    bool declined = false;
    // Compare's result decides which groups Prepare builds statements for. Write then writes them
    // into the shared document and lists them in written.
    return session.Prepare(session.Compare(), error) &&
           session.Write(*GetCfgDocument(), nullptr, written, declined, error);
}

/// The same, of a file holding `json`.
bool ImportJson(const QByteArray& json, std::vector<CfgGroup>& written, std::string& error)
{
    // The folder and the file in it are removed when the function returns, which is only after the
    // import has finished with the file.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("site.json"));
    return WriteBytes(path, json) && ImportFile(path, written, error);
}

} // namespace

class TestCfgFile : public QObject
{
    Q_OBJECT

    // Saves leave backups in the user's data folder: a test's own.
    TestSettings m_userData;

private Q_SLOTS:
    // Connects once before the first test. cleanup reconnects after each one.
    void initTestCase() { QVERIFY(TestDatabase::Connect()); }

    void cleanup()
    {
        // A QVERIFY that fails between ServerLog::Start and Stop returns from the test early.
        // Stopping here keeps the log from staying on into the next test.
        ServerLog::Stop();
        QVERIFY(TestDatabase::Connect());
    }

    // Each row is a text that quoting or escaping on the way to the server, into JSON and back
    // could alter: quotes, backslashes, percent and underscore signs, multibyte characters,
    // nothing at all, an SQL-shaped statement, whitespace and JSON.
    void roundTripThroughTheServer_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("quotes") << QByteArray("it's \"quoted\"");
        QTest::newRow("windows path") << QByteArray("D:\\Tarvex\\Record\\");
        QTest::newRow("backslash before quote") << QByteArray("a\\'b\\\"c");
        QTest::newRow("printf and LIKE signs") << QByteArray("100% %s %d _");
        QTest::newRow("chinese") << QByteArray("中间件配置");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("statement inside") << QByteArray("'); DROP TABLE conf_dev; --");
        QTest::newRow("blanks, tab and line break") << QByteArray(" a\tb\nc ");
        QTest::newRow("JSON inside") << QByteArray("{\"a\": [1, \"\\u0041\"]}");
    }

    void roundTripThroughTheServer()
    {
        QFETCH(QByteArray, text);
        const std::string value = text.toStdString();
        CCfgData original;
        // Puts value into the sample's text settings and records. The checks below show where:
        // CtiAddr, FsPCallContext, the four IVR flows, and the password of extension 8002 as value
        // followed by "2".
        SampleConfig::Fill(original, value);
        QVERIFY(SampleConfig::PutOnServer(original));
        // What the server gave back after the save, not the locally filled original. So the file
        // below holds what the tables really stored.
        const CCfgData& loaded = *GetCfgData();

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("site.json"));
        std::string error;
        QVERIFY2(CCfgFile::Write(loaded, path, error), error.c_str());
        const QByteArray exported = FileBytes(path);
        CCfgData read;
        QVERIFY2(CCfgFile::Read(path, read, error), error.c_str());
        // The file round trip must lose nothing: no group differs, and the read store serializes
        // to exactly the exported bytes.
        QVERIFY(CCfgChanges::Compare(loaded, read).IsEmpty());
        QCOMPARE(CfgJson(read), exported);
        // The texts are in the file as stored, not cut or changed on the way.
        QCOMPARE(read.CtiAddr, value);
        QCOMPARE(read.FsPCallContext, value);
        QCOMPARE(read.IvrFlows, (Texts{value, value + "2", value + "3", value}));
        std::string password;
        QVERIFY(read.Extens.Lookup(8002, password));
        QCOMPARE(password, value + "2");
        // Negative extension numbers, such as -5 in the sample, survive both the server and the
        // file.
        QVERIFY(read.Extens.Lookup(-5, password));
        // account is read through std::string of its value, so the text up to the first NUL is
        // compared.
        QCOMPARE(std::string(read.SipAccounts.begin()->get()->account),
                 std::string(loaded.SipAccounts.begin()->get()->account));

        // Onto an empty database and back out: the same file, byte for byte.
        QVERIFY(ConfigTables::CreateEmpty());
        SampleConfig::LoadStore();
        const CCfgChanges changes = CCfgChanges::Compare(*GetCfgData(), read);
        QCOMPARE(changes.DifferingGroups(), (std::vector<CfgGroup>(kCfgGroups.begin(), kCfgGroups.end())));
        std::vector<CfgGroup> written;
        QVERIFY2(ImportFile(path, written, error), error.c_str());
        // The import must write exactly the differing groups, in the order Compare reports them.
        QCOMPARE(written, changes.DifferingGroups());
        SampleConfig::LoadStore();
        // Reloading after the import and exporting again must give the original file byte for
        // byte.
        QCOMPARE(CfgJson(*GetCfgData()), exported);
    }

    void roundTripOfTheStoreItself()
    {
        // Texts and numbers the tables cannot all hold still come back from the file as they were.
        CCfgData cfg;
        // Emoji, DEL, an escape sequence and control characters that JSON must escape.
        SampleConfig::Fill(cfg, "smile \xF0\x9F\x98\x80 \x7F \x1B[0m \"q\" \\ \b\f\r\t\n");
        // Another tool may have stored a NUL: JSON carries it as \u0000.
        cfg.IvrFlows[1] = std::string("a\0b", 3);
        // A four-byte password with a NUL at both ends.
        cfg.Extens.SetAt(8002, std::string("\0pw\0", 4));
        cfg.McAddr = std::string("\0", 1);
        cfg.RecType = INT_MIN;
        // The extremes of int as a plain setting and as an extension number.
        cfg.Extens.SetAt(INT_MIN, "lowest id");
        cfg.Extens.SetAt(-1, "-1");
        // 8001 and 8018 share a bucket, the newer enumerated first: the file lists them by number.
        cfg.Extens.SetAt(8018, "newer");
        auto item = std::make_unique<tagTRUNK_ITEM>();
        *item = {INT_MAX, INT_MIN, 0, -1, INT_MAX};
        cfg.TrunkItems.AddTail(std::move(item));
        // Shows the file keeps ids as given rather than renumbering them.
        cfg.TrunkMatches.begin()->get()->id = 40; // ids other than the table's own numbering

        const QByteArray json = CfgJson(cfg);
        CCfgData read;
        std::string error;
        // FromJson parses bytes without touching a file, and re-serializing must reproduce the
        // same bytes.
        QVERIFY2(CCfgFile::FromJson(json, read, error), error.c_str());
        QCOMPARE(CfgJson(read), json);
        // Written as Qt's own indented layout would write it: files keep their bytes.
        QCOMPARE(QJsonDocument::fromJson(json).toJson(QJsonDocument::Indented), json);
        QVERIFY(json.contains("\\u001b[0m \\\"q\\\" \\\\ \\b\\f\\r\\t\\n"));
        std::vector<int> numbers;
        // Collects the extension numbers in the order the file lists them.
        for (const QJsonValue& exten : QJsonDocument::fromJson(json)
                                           .object()[QStringLiteral("lines")]
                                           .toObject()[QStringLiteral("Extens")]
                                           .toArray())
            numbers.push_back(exten.toObject()[QStringLiteral("number")].toInt());
        // More than four entries, the sample's plus the ones added above, in ascending order with
        // INT_MIN first.
        QVERIFY(numbers.size() > 4 && std::is_sorted(numbers.begin(), numbers.end()));
        QVERIFY(CCfgChanges::Compare(cfg, read).IsEmpty());
        QCOMPARE(read.TrunkMatches.begin()->get()->id, 40);
        QCOMPARE(read.RecType, INT_MIN);
        // Negative numbers are written as plain JSON integers. -2147483648 does not lose precision
        // as a JSON number.
        QVERIFY(json.contains("\"number\": -2147483648") && json.contains("\"number\": -1,"));
        QVERIFY(json.contains("\"a\\u0000b\""));
        QCOMPARE(read.IvrFlows[1], cfg.IvrFlows[1]);
        QCOMPARE(read.McAddr, cfg.McAddr);
    }

    void textThatIsNotUtf8IsRefusedWithItsPlace_data()
    {
        // place picks the field that gets the bad text. path is the exact prefix the error must
        // start with, full-width colon included.
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("path");
        QTest::newRow("setting") << 0 << QStringLiteral("middleware.CtiAddr：");
        QTest::newRow("field of a record") << 1 << QStringLiteral("lines.Extens[2].password：");
        QTest::newRow("bare record") << 2 << QStringLiteral("middleware.IvrFlows[2]：");
    }

    void textThatIsNotUtf8IsRefusedWithItsPlace()
    {
        QFETCH(int, place);
        QFETCH(QString, path);
        CCfgData cfg;
        SampleConfig::Fill(cfg, "ok");
        // The byte 0xE9 at the end begins a multibyte UTF-8 sequence that never completes, so the
        // text is not valid UTF-8.
        const std::string latin1 = "caf\xE9";
        if (place == 0)
            cfg.CtiAddr = latin1;
        else if (place == 1)
            cfg.Extens.SetAt(8002, latin1);
        else
            cfg.IvrFlows[2] = latin1;
        QByteArray json;
        std::string error;
        // ToJson refuses the store, and its error names the first bad place by group, record index
        // and field.
        QVERIFY(!CCfgFile::ToJson(cfg, json, error));
        QCOMPARE(QString::fromStdString(error),
                 path + QStringLiteral("不是有效的 UTF-8 文本，无法原样写入文件"));
    }

    void fileIsReadableByItsOwnerOnlyAndReplacedWhole()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("site.json"));
        QVERIFY(WriteBytes(path, "old"));
        // Group and others start with read access, so the check below shows that Write removes it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
        CCfgData cfg;
        SampleConfig::Fill(cfg, "pw");
        const QByteArray exported = CfgJson(cfg);
        std::string error;
        QVERIFY2(CCfgFile::Write(cfg, path, error), error.c_str());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The mask keeps only the group and other bits. Any bit left there fails the comparison.
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
        QCOMPARE(FileBytes(path), exported);

        // A text that would not read back the same stops the export; the file stays as it was.
        cfg.DevLinkPwd = "\xFF\xFE";
        QVERIFY(!CCfgFile::Write(cfg, path, error));
        QVERIFY2(error.find("device.DevLinkPwd") != std::string::npos &&
                     error.find("UTF-8") != std::string::npos,
                 error.c_str());
        // After the refused export the old file is still whole, not emptied or half-written.
        QCOMPARE(FileBytes(path), exported);

        cfg.DevLinkPwd = "pw";
        // The parent folder does not exist, so the file cannot be created.
        const QString unwritable = folder.filePath(QStringLiteral("missing/site.json"));
        QVERIFY(!CCfgFile::Write(cfg, unwritable, error));
        QVERIFY2(error.find("missing/site.json") != std::string::npos, error.c_str());
        // A failed write creates nothing at the target path.
        QVERIFY(!QFile::exists(unwritable));
    }

    void refusedFiles_data()
    {
        // Edits are applied by EditedCfgJson to the server's store. rawFrom and rawTo then replace
        // the first occurrence of a text in the result, or with rawFrom "<all>" the whole file.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QByteArray>("rawFrom");
        QTest::addColumn<QByteArray>("rawTo");
        QTest::addColumn<bool>("refusedByColumns"); // by the database's columns, not by reading
        // Fragments that must all appear in the error message.
        QTest::addColumn<QStringList>("said");
        const QStringList none;
        // row, raw and columns differ only in which inputs they leave empty and in the
        // refusedByColumns flag.
        auto row = [](const char* name, const QStringList& edits, const QStringList& said) {
            QTest::newRow(name) << edits << QByteArray() << QByteArray() << false << said;
        };
        auto raw = [none](const char* name, const QByteArray& from, const QByteArray& to,
                          const QStringList& said) {
            QTest::newRow(name) << none << from << to << false << said;
        };
        auto columns = [](const char* name, const QStringList& edits, const QStringList& said) {
            QTest::newRow(name) << edits << QByteArray() << QByteArray() << true << said;
        };
        // 301 characters between quotes, one more than the 300 the row's message gives as the
        // column's room.
        const QString tooLong = QStringLiteral("\"") + QString(301, QLatin1Char('x')) + QStringLiteral("\"");

        // Appends an unfinished array after the "lines" key, so the JSON is broken. The message
        // must name the line.
        raw("cut short", "\"lines\"", "\"lines\" [",
            {QStringLiteral("行"), QStringLiteral("不是有效的 JSON")});
        raw("trailing text", "\n}\n", "\n} x\n", {QStringLiteral("不是有效的 JSON")});
        raw("not an object", "<all>", "[1, 2]\n", {QStringLiteral("JSON 对象")});
        // Inserting CtiAddr before CtiPort gives the middleware object the key twice. The reader
        // must reject it and name the key.
        raw("key given twice", "\"CtiPort\"", "\"CtiAddr\": \"twice\",\n        \"CtiPort\"",
            {QStringLiteral("CtiAddr"), QStringLiteral("两次"), QStringLiteral("行")});
        raw("key given twice, spelled with an escape", "\"CtiPort\"",
            "\"\\u0043tiAddr\": \"twice\", \"CtiPort\"", {QStringLiteral("CtiAddr"), QStringLiteral("两次")});
        // A high surrogate with no low surrogate after it cannot become a character.
        raw("lone surrogate", "\"McAddr\": \"", "\"McAddr\": \"\\ud800",
            {QStringLiteral("device.McAddr"), QStringLiteral("代理项")});
        // A NUL at the start of the fixed-size account field is refused, while the IVR flows in
        // the round-trip test above keep theirs.
        raw("NUL character in a fixed field", "\"account\": \"", "\"account\": \"\\u0000",
            {QStringLiteral("lines.SipAccounts[0].account"), QStringLiteral("空字符")});
        row("another format", {QStringLiteral("format=\"backup\"")},
            {QStringLiteral("不是 Tarvex 配置文件")});
        row("no version", {QStringLiteral("version=<remove>")}, {QStringLiteral("version")});
        row("unknown version", {QStringLiteral("version=2")},
            {QStringLiteral("version"), QStringLiteral("版本 2 不受支持")});
        row("version as text", {QStringLiteral("version=\"1\"")},
            {QStringLiteral("version"), QStringLiteral("应为整数")});
        row("missing group", {QStringLiteral("device=<remove>")}, {QStringLiteral("缺少键 \"device\"")});
        // Builds a backup object that names one group, for the rows that follow.
        const auto backup = [](const char* group) {
            return QStringLiteral("backup={\"dataSource\": \"site\", \"time\": \"2026-12-10T17:06:00.000\", "
                                  "\"group\": \"%1\"}")
                .arg(QString::fromLatin1(group));
        };
        // A backup of the lines group while the other groups are still in the file must be refused
        // as unknown keys.
        row("backup holding more than its group", {backup("lines")}, {QStringLiteral("未知的键")});
        // A backup naming device must still hold the device group.
        row("backup without its group",
            {backup("device"), QStringLiteral("device=<remove>"), QStringLiteral("lines=<remove>")},
            {QStringLiteral("缺少键 \"device\"")});
        // all is refused as a backup group.
        row("backup of no group",
            {backup("all"), QStringLiteral("device=<remove>"), QStringLiteral("lines=<remove>")},
            {QStringLiteral("backup.group"), QStringLiteral("不是配置组")});
        row("unknown top key", {QStringLiteral("comment=\"x\"")}, {QStringLiteral("未知的键 \"comment\"")});
        row("missing setting", {QStringLiteral("middleware/CtiAddr=<remove>")},
            {QStringLiteral("middleware"), QStringLiteral("缺少键 \"CtiAddr\"")});
        row("misspelt setting", {QStringLiteral("device/ScAdr=\"x\"")},
            {QStringLiteral("device"), QStringLiteral("未知的键 \"ScAdr\"")});
        row("number where text belongs", {QStringLiteral("middleware/CtiPort=8811")},
            {QStringLiteral("middleware.CtiPort"), QStringLiteral("应为文本"), QStringLiteral("8811")});
        row("text where a number belongs", {QStringLiteral("middleware/DevType=\"1\"")},
            {QStringLiteral("middleware.DevType"), QStringLiteral("应为整数")});
        row("fraction", {QStringLiteral("lines/TrunkItems/1/node=1.5")},
            {QStringLiteral("lines.TrunkItems[1].node"), QStringLiteral("1.5")});
        // 2147483648 is INT_MAX + 1, one past what an int field can hold.
        row("beyond int", {QStringLiteral("lines/SipAccounts/0/proxy_port=2147483648")},
            {QStringLiteral("lines.SipAccounts[0].proxy_port"), QStringLiteral("超出了整数的范围")});
        row("extension number beyond the id column", {QStringLiteral("lines/Extens/0/number=2147483648")},
            {QStringLiteral("lines.Extens[0].number"), QStringLiteral("超出了整数的范围")});
        row("flag as text", {QStringLiteral("lines/SipAccounts/0/reg=\"true\"")},
            {QStringLiteral("lines.SipAccounts[0].reg"), QStringLiteral("true 或 false")});
        row("null", {QStringLiteral("device/IpoLines/0/value2=null")},
            {QStringLiteral("device.IpoLines[0].value2"), QStringLiteral("null")});
        row("list as text", {QStringLiteral("middleware/IvrFlows=\"a.xml\"")},
            {QStringLiteral("middleware.IvrFlows"), QStringLiteral("应为数组")});
        row("record as text", {QStringLiteral("lines/TrunkMatches/1=\"9\"")},
            {QStringLiteral("lines.TrunkMatches[1]"), QStringLiteral("应为对象")});
        row("record field missing", {QStringLiteral("lines/TrunkMatches/0/priority=<remove>")},
            {QStringLiteral("lines.TrunkMatches[0]"), QStringLiteral("缺少键 \"priority\"")});
        // 50 bytes against the 49 the field has room for, per the expected message.
        row("account longer than its field",
            {QStringLiteral("lines/SipAccounts/1/account=\"") + QString(50, QLatin1Char('a')) +
             QStringLiteral("\"")},
            {QStringLiteral("lines.SipAccounts[1].account"), QStringLiteral("50 个字节"),
             QStringLiteral("49 个字节")});
        // Three characters of three UTF-8 bytes each make 9 bytes, against a room of 7.
        row("chinese prefix longer than its field",
            {QStringLiteral("lines/TrunkMatches/1/prefix=\"九零一\"")},
            {QStringLiteral("lines.TrunkMatches[1].prefix"), QStringLiteral("9 个字节"),
             QStringLiteral("7 个字节")});
        // The column's room, in characters, whatever the bytes.
        row("extension password longer than its column",
            {QStringLiteral("lines/Extens/1/password=\"") + QString(101, QChar(0x5BC6)) +
             QStringLiteral("\"")},
            {QStringLiteral("lines.Extens[1].password"), QStringLiteral("101 个字符"),
             QStringLiteral("100 个字符")});
        // Appending a copy of entry 0 to the four sample extensions puts a duplicate number at
        // index 4. The message names both places.
        row("extension given twice", {QStringLiteral("lines/Extens=<append first>")},
            {QStringLiteral("lines.Extens[4].number"), QStringLiteral("重复"),
             QStringLiteral("lines.Extens[0].number")});
        row("SIP account id given twice", {QStringLiteral("lines/SipAccounts=<append first>")},
            {QStringLiteral("lines.SipAccounts[2].id"), QStringLiteral("重复")});
        row("trunk item id given twice", {QStringLiteral("lines/TrunkItems=<append first>")},
            {QStringLiteral("lines.TrunkItems[2].id"), QStringLiteral("重复")});
        // These rows read fine and are refused only by the database columns at import, so the
        // message names the setting instead of a file path.
        columns("setting longer than its column", {QStringLiteral("middleware/CtiAddr=") + tooLong},
                {QStringLiteral("设置 CtiAddr 的值"), QStringLiteral("301"), QStringLiteral("300")});
        // The emoji fits the file format but not the column. The message names the record in words
        // and the column as table.column.
        columns(
            "character the column cannot hold", {QStringLiteral("device/IpoLines/0/value2=\"😀\"")},
            {QStringLiteral("IPO线路第 1 项（线路号 base）的关联VS线路"), QStringLiteral("conf_vs.value2")});
        // The middleware differs and fits, but nothing is written while the lines do not fit.
        columns(
            "a later group does not fit",
            {QStringLiteral("middleware/CtiAddr=\"new\""), QStringLiteral("lines/Extens/1/password=\"😀\"")},
            {QStringLiteral("分机 8001 的接入密码"), QStringLiteral("conf_line.value")});
    }

    void refusedFiles()
    {
        // refusedFiles is driven by the rows of refusedFiles_data.
        QFETCH(QStringList, edits);
        QFETCH(QByteArray, rawFrom);
        QFETCH(QByteArray, rawTo);
        QFETCH(bool, refusedByColumns);
        QFETCH(QStringList, said);
        CCfgData base;
        SampleConfig::Fill(base, "base");
        // The server must hold the base values so that edits produce real differences.
        QVERIFY(SampleConfig::PutOnServer(base));
        QByteArray json = EditedCfgJson(*GetCfgData(), edits);
        if (rawFrom == "<all>") {
            json = rawTo;
        } else if (!rawFrom.isEmpty()) {
            // Guards that the row's text is present, so the replacement really changes the file.
            QVERIFY(json.contains(rawFrom));
            json.replace(json.indexOf(rawFrom), rawFrom.size(), rawTo);
        }
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("site.json"));
        QVERIFY(WriteBytes(path, json));

        // Logging the server's statements lets the test prove nothing was written.
        QVERIFY(ServerLog::Start());
        CCfgData read;
        // A store already filled, so that a refused read can be shown to have left it unchanged.
        SampleConfig::Fill(read, "untouched");
        const QByteArray untouched = CfgJson(read);
        std::string error;
        // Reading alone never touches the database.
        const bool readable = CCfgFile::Read(path, read, error);
        std::vector<CfgGroup> written;
        if (readable) {
            // A readable file must still differ from the server, or an import that writes nothing
            // would pass without being refused.
            QVERIFY(!CCfgChanges::Compare(*GetCfgData(), read).IsEmpty());
            QVERIFY(!ImportFile(path, written, error));
        } else {
            // A file refused while reading leaves the store it was to fill as it was.
            QCOMPARE(CfgJson(read), untouched);
        }
        // Keeps only the logged statements that write.
        const Texts writes = ServerLog::Writes(ServerLog::Statements());
        QVERIFY(ServerLog::Stop());

        // Every file expected to be refused by columns must read, and every other file must fail
        // at reading.
        QCOMPARE(readable, refusedByColumns);
        const QString message = QString::fromStdString(error);
        for (const QString& part : said)
            QVERIFY2(message.contains(part), qPrintable(message + QStringLiteral(" lacks ") + part));
        if (!readable)
            QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY(written.empty());
        // On failure the first write found is printed.
        QVERIFY2(writes.empty(), FirstOf(writes).c_str());
    }

    void changes_data()
    {
        QTest::addColumn<QStringList>("edits");
        // Expected lines are collected group by group in kCfgGroups order.
        QTest::addColumn<QStringList>("lines"); // middleware, device, lines, in that order
        QTest::addColumn<QString>("hidden");    // what must not be shown
        auto row = [](const char* name, const QStringList& edits, const QStringList& lines,
                      const QString& hidden = {}) { QTest::newRow(name) << edits << lines << hidden; };
        row("nothing", {}, {});
        // In JSON the inner quotes are escaped. The shown line holds them unescaped.
        row("text setting", {QStringLiteral("middleware/CtiAddr=\"a \\\"b\\\"\"")},
            {QStringLiteral("CTI地址：\"base\" -> \"a \"b\"\"")});
        // As the page shows it: a path is not escaped.
        row("path setting", {QStringLiteral("middleware/RecPath=\"D:\\\\Tarvex\\\\Record\"")},
            {QStringLiteral("录音路径：\"base\" -> \"D:\\Tarvex\\Record\"")});
        row("emptied setting", {QStringLiteral("device/ScPort=\"\"")},
            {QStringLiteral("毅航监听端口：\"base\" -> \"\"")});
        // Integer settings are shown with a name for each value in parentheses.
        row("integer setting", {QStringLiteral("middleware/DevType=0")},
            {QStringLiteral("设备类型：2（FreeSWITCH） -> 0（IPO500V2）")});
        // Passwords are shown only as changed, and the hidden value must not appear in ToText.
        row("password setting", {QStringLiteral("device/FsEslPwd=\"hunter2\"")},
            {QStringLiteral("FreeSWITCH接入口令：已更改（不显示）")}, QStringLiteral("hunter2"));
        // The sample's flows are base, base2, base3 and base, so this list adds one flow at the
        // end.
        row("flow added",
            {QStringLiteral("middleware/IvrFlows=[\"base\", \"base2\", \"base3\", \"base\", \"new.xml\"]")},
            {QStringLiteral("IVR流程文件 \"new.xml\"：新增")});
        // Index 3 is the second flow named base, and the line says which of the equal names was
        // removed.
        row("second of two equal flows removed", {QStringLiteral("middleware/IvrFlows/3=<remove>")},
            {QStringLiteral("IVR流程文件 \"base\"（第 2 个）：删除")});
        row("flows in another order", {QStringLiteral("middleware/IvrFlows=<reversed>")},
            {QStringLiteral("IVR流程文件：顺序改变")});
        row("IPO line changed", {QStringLiteral("device/IpoLines/0/value2=\"9\"")},
            {QStringLiteral("IPO线路 线路号 \"base\"，线路类型 \"EXT\"：关联VS线路 \"base\" -> \"9\"")});
        // Changing the line type makes a different record, so the line shows as added under the
        // new type and removed under the old.
        row("IPO line of another type", {QStringLiteral("device/IpoLines/0/name=\"IVR\"")},
            {QStringLiteral("IPO线路 线路号 \"base\"，线路类型 \"IVR\"：新增 关联VS线路 \"base\""),
             QStringLiteral("IPO线路 线路号 \"base\"，线路类型 \"EXT\"：删除 关联VS线路 \"base\"")});
        row("extension added",
            {QStringLiteral("lines/Extens/4={\"number\": 9001, \"password\": \"s3cret\"}")},
            {QStringLiteral("分机 9001：新增")}, QStringLiteral("s3cret"));
        // The replacement list keeps -5 and 8018 unchanged, changes the password of 8002 and drops
        // 8001.
        row("extension password and one removed",
            {QStringLiteral("lines/Extens=[{\"number\": 8002, \"password\": \"s3cret\"}, {\"number\": -5, "
                            "\"password\": \"\"}, "
                            "{\"number\": 8018, \"password\": \"base18\"}]")},
            {QStringLiteral("分机 8002：接入密码已更改（不显示）"), QStringLiteral("分机 8001：删除")},
            QStringLiteral("s3cret"));
        // Extensions are matched by number, so order alone is no change. The same holds for SIP
        // accounts, but not for trunk matches or IVR flows.
        row("extensions in another order", {QStringLiteral("lines/Extens=<reversed>")}, {});
        // The file lists extensions by number, so index 0 is -5.
        row("the lowest extension removed", {QStringLiteral("lines/Extens/0=<remove>")},
            {QStringLiteral("分机 -5：删除")});
        row("SIP account fields",
            {QStringLiteral("lines/SipAccounts/0/account=\"other\""),
             QStringLiteral("lines/SipAccounts/0/reg=false")},
            {QStringLiteral("SIP账户 1：账户 \"base\" -> \"other\"，是否注册 是 -> 否")});
        row("SIP password", {QStringLiteral("lines/SipAccounts/1/password=\"s3cret\"")},
            {QStringLiteral("SIP账户 2：密码已更改（不显示）")}, QStringLiteral("s3cret"));
        row("SIP accounts in another order", {QStringLiteral("lines/SipAccounts=<reversed>")}, {});
        row("trunk item removed", {QStringLiteral("lines/TrunkItems/1=<remove>")},
            {QStringLiteral("中继项 2：删除 设备节点 -1，设备板号 -1，数字中继口 -1，SIP账号ID 1")});
        row("trunk match priority", {QStringLiteral("lines/TrunkMatches/0/priority=5")},
            {QStringLiteral("中继匹配 字冠 \"base\"，透传号码 \"base\"，中继项ID 2：优先级 -3 -> 5")});
        // Changing only the ids of trunk matches is not a change.
        row("trunk match ids only",
            {QStringLiteral("lines/TrunkMatches/0/id=40"), QStringLiteral("lines/TrunkMatches/1/id=41")}, {});
        row("trunk matches in another order", {QStringLiteral("lines/TrunkMatches=<reversed>")},
            {QStringLiteral("中继匹配：顺序改变")});
        // Edits given lines, device, middleware still show in middleware, device, lines order.
        row("every group",
            {QStringLiteral("lines/TrunkItems/0/span=3"), QStringLiteral("device/McPort=\"1\""),
             QStringLiteral("middleware/TtsType=0")},
            {QStringLiteral("TTS类型：3（IBM） -> 0（不启用TTS）"),
             QStringLiteral("毅航MC端口：\"base\" -> \"1\""), QStringLiteral("中继项 1：数字中继口 2 -> 3")});
    }

    void changes()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, lines);
        QFETCH(QString, hidden);
        CCfgData base;
        SampleConfig::Fill(base, "base");
        CCfgData incoming;
        std::string error;
        // FromJson parses the edited bytes directly, so this test needs no server.
        QVERIFY2(CCfgFile::FromJson(EditedCfgJson(base, edits), incoming, error), error.c_str());

        const CCfgChanges changes = CCfgChanges::Compare(base, incoming);
        QStringList shown;
        for (CfgGroup group : kCfgGroups) {
            for (const std::string& line : changes.Lines(group))
                shown << QString::fromStdString(line);
        }
        QCOMPARE(shown, lines);
        // IsEmpty must agree with there being no lines at all.
        QCOMPARE(changes.IsEmpty(), lines.isEmpty());
        const QString text = QString::fromStdString(changes.ToText());
        // The hidden text is searched for in ToText, which holds every line.
        if (!hidden.isEmpty())
            QVERIFY2(!text.contains(hidden), qPrintable(text));
    }

    // Whatever order the stores enumerate them in, the viewer goes through the extensions by
    // number: those of the file first, then those it no longer has.
    void extensionChangesByNumber()
    {
        CCfgData current;
        CCfgData incoming;
        // Inserted out of order, so any order in the result must come from the comparison, not
        // from insertion.
        for (int number : {9004, 8007, 8001, 19992, 8003})
            current.Extens.SetAt(number, "pw");
        for (int number : {19975, 9004, 8004, 8001})
            incoming.Extens.SetAt(number, number == 8001 ? "changed" : "pw");
        const CCfgChanges changes = CCfgChanges::Compare(current, incoming);
        QStringList shown;
        for (const std::string& line : changes.Lines(CfgGroup::Lines))
            shown << QString::fromStdString(line).section(QStringLiteral("："), 0, 0);
        // First come the file's extensions that differ, 8001, 8004 and 19975, ascending. Then come
        // those it lacks, 8003, 8007 and 19992. 9004 is the same in both and is not listed.
        QCOMPARE(shown, (QStringList{QStringLiteral("分机 8001"), QStringLiteral("分机 8004"),
                                     QStringLiteral("分机 19975"), QStringLiteral("分机 8003"),
                                     QStringLiteral("分机 8007"), QStringLiteral("分机 19992")}));
    }

    void changesAsText()
    {
        CCfgData base;
        SampleConfig::Fill(base, "base");
        CCfgData incoming;
        std::string error;
        QVERIFY(CCfgFile::FromJson(EditedCfgJson(base, {QStringLiteral("device/McAddr=\"10.0.0.9\""),
                                                        QStringLiteral("device/IpoLines/1/value2=\"7\"")}),
                                   incoming, error));
        const CCfgChanges changes = CCfgChanges::Compare(base, incoming);
        // Only device differs, yet ToText below still lists every group and says which are
        // unchanged.
        QCOMPARE(changes.DifferingGroups(), std::vector<CfgGroup>{CfgGroup::Device});
        QCOMPARE(changes.ToText(),
                 std::string("中间件配置：无变化\n"
                             "设备配置：\n"
                             "  毅航MC地址：\"base\" -> \"10.0.0.9\"\n"
                             "  IPO线路 线路号 \"1\"，线路类型 \"DT\"：关联VS线路 \"\" -> \"7\"\n"
                             "线路配置：无变化\n"));
    }

    void importWritesOnlyTheGroupsThatDiffer_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("tables");
        // Each group maps to the tables its save writes: middleware to sys, device to dev, lines
        // to lines.
        const QStringList sys = {QStringLiteral("conf_ivr_flow"), QStringLiteral("conf_system")};
        const QStringList dev = {QStringLiteral("conf_dev"), QStringLiteral("conf_vs")};
        const QStringList lines = {QStringLiteral("conf_line"), QStringLiteral("conf_sip_account"),
                                   QStringLiteral("conf_trunk_item"), QStringLiteral("conf_trunk_match")};
        QTest::newRow("nothing") << QStringList() << QStringList();
        QTest::newRow("a middleware setting")
            << QStringList{QStringLiteral("middleware/CtiAddr=\"10.1.1.1\"")} << sys;
        QTest::newRow("IVR flows in another order")
            << QStringList{QStringLiteral("middleware/IvrFlows=<reversed>")} << sys;
        QTest::newRow("an IPO line") << QStringList{QStringLiteral("device/IpoLines/0/value2=\"9\"")} << dev;
        QTest::newRow("a device password") << QStringList{QStringLiteral("device/DevLinkPwd=\"new\"")} << dev;
        QTest::newRow("a SIP account")
            << QStringList{QStringLiteral("lines/SipAccounts/1/reg=true")} << lines;
        QTest::newRow("trunk matches in another order")
            << QStringList{QStringLiteral("lines/TrunkMatches=<reversed>")} << lines;
        // These edits compare as no change, so no table may be written.
        QTest::newRow("extensions in another order")
            << QStringList{QStringLiteral("lines/Extens=<reversed>")} << QStringList();
        QTest::newRow("SIP accounts in another order")
            << QStringList{QStringLiteral("lines/SipAccounts=<reversed>")} << QStringList();
        QTest::newRow("trunk match ids")
            << QStringList{QStringLiteral("lines/TrunkMatches/0/id=77")} << QStringList();
        QTest::newRow("middleware and lines")
            << QStringList{QStringLiteral("middleware/IvrFlows/1=\"流程二.xml\""),
                           QStringLiteral("lines/Extens/2/password=\"x\"")}
            << sys + lines;
    }

    void importWritesOnlyTheGroupsThatDiffer()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, tables);
        CCfgData base;
        SampleConfig::Fill(base, "base");
        QVERIFY(SampleConfig::PutOnServer(base));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("changed.json"));
        // The file is built from the server's store as loaded, so an empty edit list gives a file
        // equal to the database.
        QVERIFY(WriteBytes(path, EditedCfgJson(*GetCfgData(), edits)));
        CCfgData read;
        std::string error;
        QVERIFY2(CCfgFile::Read(path, read, error), error.c_str());
        const CCfgChanges changes = CCfgChanges::Compare(*GetCfgData(), read);

        // Only the import's statements are logged.
        QVERIFY(ServerLog::Start());
        std::vector<CfgGroup> written;
        const bool done = ImportFile(path, written, error);
        const Texts statements = ServerLog::Statements();
        QVERIFY(ServerLog::Stop());
        QVERIFY2(done, error.c_str());
        // What the import reports writing must match the groups Compare finds different.
        QCOMPARE(written, changes.DifferingGroups());

        // Each group written leaves its entry in the change history.
        std::set<std::string> expected;
        for (const QString& table : tables)
            expected.insert(table.toStdString());
        if (!tables.isEmpty())
            expected.insert("tarvex_history");
        QCOMPARE(ServerLog::TablesWritten(statements), expected);
        // Statements that only read do not count as writes.
        QCOMPARE(ServerLog::Writes(statements).empty(), tables.isEmpty());
        // Afterwards the database holds what the file says.
        SampleConfig::LoadStore();
        // On failure the remaining differences are printed as text.
        QVERIFY2(CCfgChanges::Compare(*GetCfgData(), read).IsEmpty(),
                 CCfgChanges::Compare(*GetCfgData(), read).ToText().c_str());
    }

    void importStopsAtTheGroupTheDatabaseRefuses()
    {
        CCfgData base;
        SampleConfig::Fill(base, "base");
        QVERIFY(SampleConfig::PutOnServer(base));
        CCfgData read;
        std::string error;
        QVERIFY(CCfgFile::FromJson(
            EditedCfgJson(*GetCfgData(), {QStringLiteral("middleware/LogPath=\"/var/log/new\""),
                                          QStringLiteral("lines/SipAccounts/1/account=\"refused\"")}),
            read, error));
        // A trigger refuses inserts of the account named refused, with the given message, so only
        // the lines group fails.
        QVERIFY(TestDatabase::RefuseInserts("conf_sip_account", "refuse_account", "NEW.account = 'refused'",
                                            "account refused here"));
        std::vector<CfgGroup> written;
        // Middleware is written first and succeeds. Lines is refused, so the import fails part
        // way.
        QVERIFY(!ImportJson(CfgJson(read), written, error));
        // Dropped before any check, because a failed QVERIFY returns early and nothing else
        // removes the trigger.
        QVERIFY(TestDatabase::Run({"DROP TRIGGER refuse_account"}));
        // Device does not differ, and lines failed, so middleware is the only group written.
        QCOMPARE(written, std::vector<CfgGroup>{CfgGroup::System});
        const QString message = QString::fromStdString(error);
        QVERIFY2(message.contains(QStringLiteral("线路配置写入失败")) &&
                     message.contains(QStringLiteral("account refused here")) &&
                     message.contains(QStringLiteral("此前已写入：中间件配置")),
                 qPrintable(message));
        // The middleware write stays in the database after the later group fails.
        QCOMPARE(TestDatabase::Rows("SELECT value FROM conf_system WHERE name = 'LogPath'", 1),
                 Texts{"/var/log/new"});
        // As after a failed Save, the store holds the file's values, so the write can be repeated.
        QCOMPARE(std::string(std::next(GetCfgData()->SipAccounts.begin())->get()->account),
                 std::string("refused"));
        // With the trigger gone, saving the lines from the store now succeeds, and the database
        // then matches the file.
        QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());
        SampleConfig::LoadStore();
        QVERIFY(CCfgChanges::Compare(*GetCfgData(), read).IsEmpty());
    }

    void groupsNotReadWholeAreNotImported()
    {
        CCfgData base;
        SampleConfig::Fill(base, "base");
        QVERIFY(SampleConfig::PutOnServer(base));
        const QByteArray json = EditedCfgJson(*GetCfgData(), {QStringLiteral("middleware/CtiAddr=\"new\"")});
        // Unreadable while the import reads the database.
        QVERIFY(TestDatabase::Run({"RENAME TABLE conf_trunk_match TO hidden_table"}));
        QVERIFY(ServerLog::Start());
        std::vector<CfgGroup> written;
        std::string error;
        const bool done = ImportJson(json, written, error);
        const Texts writes = ServerLog::Writes(ServerLog::Statements());
        QVERIFY(ServerLog::Stop());
        // Renamed back before any check, since a failed check returns early and would leave the
        // table hidden.
        QVERIFY(TestDatabase::Run({"RENAME TABLE hidden_table TO conf_trunk_match"}));
        QVERIFY(!done);
        QVERIFY2(error.find("conf_trunk_match") != std::string::npos, error.c_str());
        // Even the middleware, which differs and could be written, is not written, because the
        // database was not read whole.
        QVERIFY(written.empty());
        QVERIFY2(writes.empty(), FirstOf(writes).c_str());
    }

    // What a later reading of the database finds (for an export, a comparison or an import)
    // changes neither the store nor what its saves refuse: only the start-up load does.
    void aFailedFreshReadLeavesTheSavesAlone()
    {
        CCfgData base;
        SampleConfig::Fill(base, "base");
        QVERIFY(SampleConfig::PutOnServer(base));
        const QByteArray before = CfgJson(*GetCfgData());
        QVERIFY(TestDatabase::Run({"RENAME TABLE conf_trunk_match TO hidden_table"}));
        CCfgFileSession session(*IOtlConnection::getInstance());
        std::string error;
        // Reading fails because the hidden table cannot be read.
        QVERIFY(!session.ReadDatabase(CfgLoadUse::Edit, error));
        QVERIFY(TestDatabase::Run({"RENAME TABLE hidden_table TO conf_trunk_match"}));
        // The shared store keeps the values it had before the failed read.
        QCOMPARE(CfgJson(*GetCfgData()), before);
        for (CfgGroup group : kCfgGroups)
            QVERIFY(GetCfgDocument()->LoadReport().Gap(group).empty());
        QVERIFY2(GetCfgDb()->SaveLineCfg(), GetCfgDb()->GetDbError().c_str());
        QVERIFY2(GetCfgDb()->SaveSysCfg(), GetCfgDb()->GetDbError().c_str());
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication, which is enough since this test shows no widgets.
QTEST_GUILESS_MAIN(TestCfgFile)
#include "tst_cfgfile.moc"
