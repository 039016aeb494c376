// What a spreadsheet puts on the clipboard, read as it meant it (the fixtures are what a
// spreadsheet put there for the cells of sheet.csv), and what a paste preview warns of.
#include "config/catalogue/CfgCsvLists.h"
#include "config/formats/CCsvSheet.h"
#include "config/formats/CPastePreview.h"
#include "config/formats/CsvText.h"
#include "config/formats/SpreadsheetClipboard.h"
#include "config/formats/SpreadsheetDamage.h"

#include <QFile>
#include <QTest>

namespace {

using Texts = std::vector<std::string>;
using Records = std::vector<Texts>;

// Reads a fixture whole, as raw bytes. A missing or unreadable file stops the whole test run with
// qFatal rather than failing a single test, so every test here relies on the file existing under
// TARVEX_FIXTURE_DIR.
std::string Fixture(const char* name)
{
    QFile file(QStringLiteral(TARVEX_FIXTURE_DIR "/spreadsheet-clipboard/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll().toStdString();
}

/// The cells of sheet.csv as the spreadsheet held them: the accounts of row 1 taken for numbers.
Records SheetAsHeld()
{
    Records sheet;
    std::string error;
    if (!ParseCsv(Fixture("sheet.csv"), sheet, error))
        qFatal("sheet.csv: %s", error.c_str());
    // Fields 1 and 2 of record 1 (zero-based) are set to the number form that the clipboard
    // fixtures carry. The indexing assumes sheet.csv has at least two records of at least three
    // fields.
    sheet[1][1] = "2155501";
    sheet[1][2] = "2155501";
    return sheet;
}

// Turns each record into one byte array with its fields joined by '|', so QCOMPARE can show which
// record differs. For example {{"1","pw3"},{}} gives {"1|pw3", ""}, and no records give an empty
// list.
QByteArrayList Joined(const Records& records)
{
    QByteArrayList joined;
    for (const Texts& record : records) {
        QByteArrayList fields;
        for (const std::string& field : record)
            fields << QByteArray::fromStdString(field);
        joined << fields.join('|');
    }
    return joined;
}

} // namespace

class TestSpreadsheetClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every cell comes back byte for byte: quotes in a cell are text, not quoting. Plain text
    // cannot carry a line break in a cell (the spreadsheet wrote a space); its own format and
    // the HTML table can.
    void eachFormOfTheClipboardGivesTheCells()
    {
        // One expected sheet is checked against all three clipboard forms: the HTML table, the
        // spreadsheet's own tab-separated format and plain text.
        const Records held = SheetAsHeld();
        Records html;
        // ReadHtmlTable reports through its result whether it found a table, and fills the records
        // it is given.
        QVERIFY(SpreadsheetClipboard::ReadHtmlTable(Fixture("calc-text-html.html"), html));
        QCOMPARE(Joined(html), Joined(held));
        QCOMPARE(Joined(SpreadsheetClipboard::ReadTabSeparated(Fixture("calc-tsvc.txt"))), Joined(held));
        // Only cell [5][3] differs in the plain-text expectation. There the fixture holds the
        // space the spreadsheet wrote instead of the cell's line break.
        Records plain = held;
        plain[5][3] = "line1 line2";
        QCOMPARE(Joined(SpreadsheetClipboard::ReadTabSeparated(Fixture("calc-text-plain.txt"))),
                 Joined(plain));
    }

    // Each row pins one rule for telling quoting from text. A field in quotes is unwrapped only
    // when its content holds a tab, a line break or a doubled quote; "pw3" in plain quotes keeps
    // both quotes.
    void tabSeparatedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("records"); // fields joined by |
        QTest::newRow("quotes around a cell's text")
            << QByteArray("1\t\"pw3\"\r\n") << QByteArrayList{"1|\"pw3\""};
        QTest::newRow("a quote at the start only") << QByteArray("\"abc\tx\n") << QByteArrayList{"\"abc|x"};
        QTest::newRow("a quote inside") << QByteArray("ab\"c\n") << QByteArrayList{"ab\"c"};
        QTest::newRow("quoted for a tab, as this program copies")
            << QByteArray("5\t\"a\tb\"\"c\"\r\n") << QByteArrayList{"5|a\tb\"c"};
        QTest::newRow("quoted for a line break")
            << QByteArray("\"line1\nline2\"\tx\n") << QByteArrayList{"line1\nline2|x"};
        QTest::newRow("quoted for a quote") << QByteArray("\"\"\"pw3\"\"\"\n") << QByteArrayList{"\"pw3\""};
        // An opening quote that is never closed falls back to text, so the line break still ends
        // the record and gives two records.
        QTest::newRow("quotes not closed before the end")
            << QByteArray("\"a\nb") << QByteArrayList{"\"a", "b"};
        // Three tabs make four fields, and a trailing tab gives an empty last field. The input
        // needs no final line break.
        QTest::newRow("empty cells, a tab at the end") << QByteArray("\t\tx\t") << QByteArrayList{"||x|"};
        // A lone CR ends a record just as LF and CRLF do, and a final terminator does not add an
        // empty record.
        QTest::newRow("CR only") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
        // Empty input gives no records at all, not one empty record.
        QTest::newRow("nothing") << QByteArray() << QByteArrayList{};
    }
    void tabSeparatedText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, records);
        QCOMPARE(Joined(SpreadsheetClipboard::ReadTabSeparated(text.toStdString())), records);
    }

    void htmlTables_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QByteArrayList>("records");
        // Tags inside a cell are dropped. Named, decimal and hex references decode to UTF-8, with
        // &nbsp; becoming the two bytes C2 A0 rather than a plain space. An unknown entity is kept
        // as written, and a th cell counts like a td.
        QTest::newRow("entities and markup")
            << QByteArray(
                   "<table><tr><td><b>a</b>&amp;&lt;&#20013;&#x6587;&nbsp;</td><th>&unknown;</th></tr>")
            << true << QByteArrayList{"a&<中文\xC2\xA0|&unknown;"};
        // Whitespace from the source's indentation around a cell's content is dropped, while the
        // run of two spaces inside it stays. <BR> becomes a line break, and upper-case tag names
        // are read too.
        QTest::newRow("the source's layout is not the cell's")
            << QByteArray(
                   "<TABLE>\n<TR>\n  <TD>\n    two  spaces\n  </TD>\n  <TD>a<BR>b</TD>\n</TR>\n</TABLE>")
            << true << QByteArrayList{"two  spaces|a\nb"};
        // A comment's content is skipped, so the td inside it is no cell. An empty td still gives
        // an empty field.
        QTest::newRow("an empty cell, a comment")
            << QByteArray("<table><tr><td></td><!-- <td>x</td> --><td>y</td></tr></table>") << true
            << QByteArrayList{"|y"};
        // Markup before the table is ignored, and a second table is not read.
        QTest::newRow("only the first table")
            << QByteArray("<p>x</p><table><tr><td>1</td></tr></table><table><tr><td>2</td></tr></table>")
            << true << QByteArrayList{"1"};
        // Without a table the result is false and the records stay empty.
        QTest::newRow("no table") << QByteArray("<p>1\t2</p>") << false << QByteArrayList{};
    }
    void htmlTables()
    {
        QFETCH(QByteArray, html);
        QFETCH(bool, table);
        QFETCH(QByteArrayList, records);
        Records read;
        QCOMPARE(SpreadsheetClipboard::ReadHtmlTable(html.toStdString(), read), table);
        QCOMPARE(Joined(read), records);
    }

    // A pasted block is read with or without its header; what it cannot be is said in the
    // block's terms.
    void pastedBlocks_data()
    {
        // The header row is built from the first two column labels of the extensions list,
        // tab-separated, as a spreadsheet would copy them.
        const CsvListLayout& layout = CsvListLayoutOf(CsvList::Extensions);
        const QString header =
            QString::fromStdString(layout.columns[0].label + "\t" + layout.columns[1].label);
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("refusal");
        // For refused rows the rows column is never checked, because the count is compared only
        // after a successful read.
        QTest::newRow("header only") << header + QStringLiteral("\r\n") << 0
                                     << "粘贴的表格只有标题行，没有分机记录";
        // Empty columns after the list's last column, in the header and in data rows, are
        // accepted, and both data rows are read.
        QTest::newRow("empty columns after the last")
            << header + QStringLiteral("\t\t\r\n8001\tpw\t\t\r\n8002\t\t\r\n") << 2 << "";
        QTest::newRow("no header, an empty cell in the first row")
            << QStringLiteral("8001\t\r\n8002\tq\r\n") << 2 << "";
        // Without a header, a third column against the list's two is refused, and the message
        // names both counts.
        QTest::newRow("no header, a column more than the list")
            << QStringLiteral("8001\tpw\tx\r\n") << 0 << "粘贴的表格有 3 列，比分机列表的 2 列多";
        QTest::newRow("nothing but empty cells")
            << QStringLiteral("\t\r\n\r\n") << 0 << "剪贴板中没有可粘贴的表格";
    }
    void pastedBlocks()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QString, refusal);
        CCsvSheet sheet;
        std::string error;
        // FromClipboard reports failure through its result and puts the reason in error.
        const bool read = sheet.FromClipboard({}, text.toStdString(), CsvList::Extensions, error);
        // The read succeeds exactly when no refusal is expected.
        QCOMPARE(read, refusal.isEmpty());
        // startsWith with an empty refusal always holds, so an accepted paste's error text is not
        // checked. A refused one must begin with the expected message and may go on after it.
        QVERIFY2(QString::fromStdString(error).startsWith(refusal), error.c_str());
        if (read)
            QCOMPARE(int(sheet.RowCount()), rows);
    }

    // SpreadsheetDamage(before, after) names a likely spreadsheet cause when after looks like a
    // spreadsheet's rewriting of before, and gives an empty string otherwise.
    void whatASpreadsheetDoesToAText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("why");
        QTest::newRow("leading zeros") << "02155501"
                                       << "2155501"
                                       << "可能是电子表格去掉了前导零";
        // "000" becoming "0" counts as stripped leading zeros too: one zero is left for the
        // number.
        QTest::newRow("only zeros") << "000"
                                    << "0"
                                    << "可能是电子表格去掉了前导零";
        QTest::newRow("a text taken for a number") << "1.50"
                                                   << "1.5"
                                                   << "可能是电子表格把文本当成了数字";
        QTest::newRow("a tab become a space") << "a\tb"
                                              << "a b"
                                              << "可能是电子表格把制表符或换行换成了空格";
        // The two-character CRLF turning into one space is recognised like a tab turning into a
        // space.
        QTest::newRow("a line break become a space") << "line1\r\nline2"
                                                     << "line1 line2"
                                                     << "可能是电子表格把制表符或换行换成了空格";
        // Dropping the zero alone would give 2155501, so 2155502 is a different value and no cause
        // is given.
        QTest::newRow("another number") << "02155501"
                                        << "2155502"
                                        << "";
        // Only removal is a spreadsheet's doing; zeros added to a value give no cause.
        QTest::newRow("zeros added") << "2155501"
                                     << "02155501"
                                     << "";
        QTest::newRow("a text changed") << "acc1"
                                        << "acc2"
                                        << "";
        QTest::newRow("unchanged") << "0123"
                                   << "0123"
                                   << "";
    }
    void whatASpreadsheetDoesToAText()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, why);
        QCOMPARE(QString::fromStdString(SpreadsheetDamage(before.toStdString(), after.toStdString())), why);
    }

    // The preview names each changed field, puts what looks like a spreadsheet's doing first,
    // and tells how many more where the list is long.
    void thePreviewNamesFields()
    {
        // One existing SIP account row has eight fields. Field 1 is the account and field 5 the
        // registration port, as the expected text below shows.
        const CsvListLayout& layout = CsvListLayoutOf(CsvList::SipAccounts);
        const std::vector<CsvRow> existing = {
            {"1", "02155501", "auth", "pw", "10.0.0.1", "5060", "true", "60"}};
        std::vector<CsvRow> merged = existing;
        merged[0][1] = "2155501";
        merged[0][5] = "5070";
        // Ids 2 through 29 add 28 rows, which matches the "28 added" in the expected summary.
        for (int id = 2; id < 30; ++id)
            merged.push_back({std::to_string(id), "a", "b", "c", "d", "5060", "true", "60"});
        const CPastePreview preview(layout, existing, merged);
        QVERIFY(preview.Suspicious());
        // Put() holds one entry per merged row, 29 in all, not only the changed or added ones.
        QCOMPARE(preview.Put().size(), merged.size());
        const QString text = QString::fromStdString(preview.Text());
        // The summary counts come first, then the warning section. The account losing its leading
        // zero is listed in that section before any other change.
        QVERIFY2(text.startsWith(
                     QStringLiteral("粘贴到SIP账户：添加 28 条，修改 1 条。\r\n请注意，这些修改不像是有意的："
                                    "\r\n  SIP账户 1：账户 02155501 → 2155501：可能是电子表格去掉了前导零")),
                 qPrintable(text));
        // The port change is an ordinary change and is still listed, with its old and new values.
        QVERIFY2(text.contains(QStringLiteral("注册端口 5060 -> 5070")), qPrintable(text));
        // With 28 added rows and two changes, the list is cut short and the text says how many
        // further entries were left out.
        QVERIFY2(text.contains(QStringLiteral("……另有 9 处")), qPrintable(text));

        // Dropping the added rows and restoring the account leaves only the port change, which
        // looks deliberate, so no warning section appears.
        merged.resize(1);
        merged[0][1] = existing[0][1];
        const CPastePreview plain(layout, existing, merged);
        QVERIFY(!plain.Suspicious());
        QVERIFY(!QString::fromStdString(plain.Text()).contains(QStringLiteral("请注意")));
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetClipboard)
#include "tst_spreadsheetclipboard.moc"
