/*
 * Edits the data source, user and password used for the database connection, and manages the
 * user's own ODBC data sources. An editable combo lists every data source from
 * `COdbcDataSources::List` with its driver. New, Edit and Remove go through `CDialogNewDsn` and
 * `COdbcDataSources`, then refill the list. `DoModal` loads the saved values into the fields
 * before running the dialog. OK copies the fields into the `m_str` members and connects the shared
 * connection in the background; only when that succeeds does it save the settings and the history
 * choice and accept. Test connects a separate connection instead.
 */
#include "dialogs/CDialogDsn.h"

#include "controls/CBusyScope.h"
#include "controls/CDialogUnits.h"
#include "controls/UserMessage.h"
#include "db/CDsnSettings.h"
#include "db/CKeyring.h"
#include "db/COdbcDataSources.h"
#include "db/IOtlConnection.h"
#include "dialogs/CDialogNewDsn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const char* const kCaption = "数据源配置";

QLineEdit* NewField(QWidget* parent, const QString& objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

void ShowResult(QWidget* owner, const std::string& text, MsgIcon icon)
{
    ShowMessage(owner, text, kCaption, MsgButtons::Ok, icon);
}

} // namespace

CDialogDsn::CDialogDsn(QWidget* parent) : CNoEscapeDialog(parent)
{
    setObjectName(QStringLiteral("CDialogDsn"));
    setWindowTitle(QStringLiteral("数据源设置"));

    auto* group = new QGroupBox(QStringLiteral("数据源信息"), this);
    group->setObjectName(QStringLiteral("groupSource"));
    m_comboDsn = new QComboBox(group);
    m_comboDsn->setObjectName(QStringLiteral("comboDsn"));
    // Editable so that a name not in the list can be typed; `NoInsert` keeps typed names out of
    // the model.
    m_comboDsn->setEditable(true);
    m_comboDsn->setInsertPolicy(QComboBox::NoInsert);
    // The list shows each data source's driver beside its name; the field takes the name.
    auto* list = new QTreeView(m_comboDsn);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    m_comboDsn->setView(list);
    // Two columns, name and driver, which `FillDataSources` fills.
    m_comboDsn->setModel(new QStandardItemModel(0, 2, m_comboDsn));
    // Every read and write of the data source name goes through this line edit, whether the name
    // was typed or chosen.
    m_editDsn = m_comboDsn->lineEdit();
    m_editDsn->setObjectName(QStringLiteral("editDsn"));
    auto* newDsn = new QPushButton(QStringLiteral("新建(&N)..."), group);
    newDsn->setObjectName(QStringLiteral("btnNewDsn"));
    m_btnEditDsn = new QPushButton(QStringLiteral("编辑(&E)..."), group);
    m_btnEditDsn->setObjectName(QStringLiteral("btnEditDsn"));
    m_btnRemoveDsn = new QPushButton(QStringLiteral("删除(&R)"), group);
    m_btnRemoveDsn->setObjectName(QStringLiteral("btnRemoveDsn"));
    m_editUser = NewField(group, QStringLiteral("editUser"));
    m_editPass = NewField(group, QStringLiteral("editPass"));
    // At a site someone is always looking over a shoulder: shown only on request.
    m_editPass->setEchoMode(QLineEdit::Password);
    auto* showPass = new QCheckBox(QStringLiteral("显示(&W)"), group);
    showPass->setObjectName(QStringLiteral("chkShowPass"));
    // With `m_editPass` as the context, the connection ends when the field is destroyed.
    connect(showPass, &QCheckBox::toggled, m_editPass,
            [this](bool shown) { m_editPass->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });

    m_noHistory = new QCheckBox(QStringLiteral("不记录修改历史(&H)"), group);
    m_noHistory->setObjectName(QStringLiteral("chkNoHistory"));
    m_noHistory->setToolTip(QStringLiteral("通过这个数据源保存、导入时，不在数据库中记录谁改了什么"));
    // What is remembered for the data source named, whichever way it was named.
    connect(m_editDsn, &QLineEdit::textChanged, m_noHistory, [this](const QString& dsn) {
        // Runs on every text change, including `setText` from `ReadSettings` and
        // `FillDataSources`, so the box always follows the name shown.
        m_noHistory->setChecked(!CDsnSettings::KeepsHistory(dsn.toStdString()));
    });

    auto* fields = new QGridLayout(group);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("DSN: "), m_comboDsn},
        {QStringLiteral("用户: "), m_editUser},
        {QStringLiteral("密码: "), m_editPass},
    };
    int row = 0;
    // After the loop `row` is 3: the buttons go beside the DSN row, and the show-password box
    // beside the password row (`row - 1`).
    for (const auto& [label, edit] : rows) {
        auto* caption = new QLabel(label, group);
        caption->setBuddy(edit);
        fields->addWidget(caption, row, 0);
        fields->addWidget(edit, row, 1);
        ++row;
    }
    auto* sourceButtons = new QHBoxLayout;
    for (QPushButton* button : {newDsn, m_btnEditDsn, m_btnRemoveDsn})
        sourceButtons->addWidget(button);
    fields->addLayout(sourceButtons, 0, 2);
    fields->addWidget(showPass, row - 1, 2);
    // Where no keyring answers, the password is kept in the settings file as it is typed.
    if (!CKeyring::Reachable()) {
        auto* inClear =
            new QLabel(QStringLiteral("没有可用的桌面密钥环：密码将以明文保存在 %1（仅本人可读）。")
                           .arg(QString::fromStdString(CDsnSettings::FileName())),
                       group);
        inClear->setObjectName(QStringLiteral("labelPasswordInClear"));
        inClear->setWordWrap(true);
        inClear->setTextFormat(Qt::PlainText);
        inClear->setForegroundRole(QPalette::PlaceholderText);
        // The keyring note takes row 3, and the history box always takes row 4, so row 3 stays
        // empty when a keyring is reachable.
        fields->addWidget(inClear, row, 1, 1, 2);
    }
    fields->addWidget(m_noHistory, row + 1, 1, 1, 2);

    auto* testButton = new QPushButton(QStringLiteral("测试(&T)"), this);
    testButton->setObjectName(QStringLiteral("btnTest"));
    auto* okButton = new QPushButton(QStringLiteral("确定(&S)"), this);
    okButton->setObjectName(QStringLiteral("btnOk"));
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(testButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    setTabOrder(m_comboDsn, newDsn);
    setTabOrder(newDsn, m_btnEditDsn);
    setTabOrder(m_btnEditDsn, m_btnRemoveDsn);
    setTabOrder(m_btnRemoveDsn, m_editUser);
    setTabOrder(m_editUser, m_editPass);
    setTabOrder(m_editPass, showPass);
    setTabOrder(showPass, m_noHistory);
    setTabOrder(m_noHistory, testButton);
    setTabOrder(testButton, okButton);
    setTabOrder(okButton, cancelButton);

    const CDialogUnits units(font());
    setMinimumSize(units.Size(188, 104));
    // The size is fixed to what the contents need, but never smaller than the minimum.
    setFixedSize(sizeHint().expandedTo(minimumSize()));

    connect(okButton, &QPushButton::clicked, this, &CDialogDsn::OnOK);
    connect(testButton, &QPushButton::clicked, this, &CDialogDsn::OnTest);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(newDsn, &QPushButton::clicked, this, &CDialogDsn::OnNewDsn);
    connect(m_btnEditDsn, &QPushButton::clicked, this, &CDialogDsn::OnEditDsn);
    connect(m_btnRemoveDsn, &QPushButton::clicked, this, &CDialogDsn::OnRemoveDsn);
    // The list is filled once here; `DoModal` then sets the saved name.
    FillDataSources();
}

void CDialogDsn::FillDataSources()
{
    // Clearing and refilling the model can change the combo's current item and its edit text, so
    // the typed name is saved here and restored at the end.
    const QString typed = m_editDsn->text();
    auto* model = static_cast<QStandardItemModel*>(m_comboDsn->model());
    model->removeRows(0, model->rowCount());
    for (const OdbcDataSource& source : COdbcDataSources::List()) {
        auto* driver =
            new QStandardItem(QString::fromStdString(source.driver) +
                              (source.system ? QStringLiteral("（系统）") : QStringLiteral("（用户）")));
        driver->setForeground(palette().brush(QPalette::PlaceholderText));
        model->appendRow({new QStandardItem(QString::fromStdString(source.name)), driver});
    }
    // The list opens as wide as its names and drivers, however narrow the box.
    auto* list = static_cast<QTreeView*>(m_comboDsn->view());
    list->resizeColumnToContents(0);
    list->resizeColumnToContents(1);
    // The minimum width is both column widths plus the two frames and a scroll bar, so neither
    // column is cut off in the popup.
    list->setMinimumWidth(list->columnWidth(0) + list->columnWidth(1) + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
    // `findText` gives -1 for a name that is not listed, which leaves no current item; the next
    // line puts the typed text back either way.
    m_comboDsn->setCurrentIndex(m_comboDsn->findText(typed));
    m_editDsn->setText(typed);
}

void CDialogDsn::OnNewDsn()
{
    CDialogNewDsn dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new name is set before the refill, so `FillDataSources` keeps it and selects it now that
    // it is listed.
    m_editDsn->setText(QString::fromStdString(dialog.Name()));
    FillDataSources();
    m_editUser->setFocus();
}

void CDialogDsn::OnEditDsn()
{
    NewDataSource source;
    std::string error;
    // Only the user's own data sources are the program's to change; the system's are the administrator's.
    if (!COdbcDataSources::ReadUser(m_editDsn->text().toStdString(), source, error)) {
        ShowResult(this, "无法编辑数据源：" + error, MsgIcon::Exclamation);
        return;
    }
    // The dialog gets the source that was read, so it opens filled in for editing.
    CDialogNewDsn dialog(this, &source);
    if (dialog.exec() == QDialog::Accepted)
        FillDataSources();
}

void CDialogDsn::OnRemoveDsn()
{
    const std::string name = m_editDsn->text().toStdString();
    NewDataSource source;
    std::string error;
    // Reading the source first means only the user's own data sources can be removed, and any
    // error shows before the question is asked.
    if (!COdbcDataSources::ReadUser(name, source, error)) {
        ShowResult(this, "无法删除数据源：" + error, MsgIcon::Exclamation);
        return;
    }
    if (ShowMessage(this,
                    "从本用户的 ODBC 设置中删除数据源 " + name +
                        "？\r\n删除前 odbc.ini 会备份为 odbc.ini.bak。",
                    kCaption, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    if (!COdbcDataSources::RemoveUser(name, error)) {
        ShowResult(this, "无法删除数据源：" + error, MsgIcon::Exclamation);
        return;
    }
    // The name is cleared because it no longer names a data source.
    m_editDsn->clear();
    FillDataSources();
    m_editDsn->setFocus();
}

int CDialogDsn::DoModal()
{
    // The settings are read on each opening, so anything changed in a cancelled run is replaced by
    // the saved values.
    ReadSettings();
    return exec();
}

bool CDialogDsn::ReadSettings()
{
    // The current members are the starting values, so anything `Read` does not fill keeps its
    // value.
    DsnValues values{m_strDsn, m_strUser, m_strPass};
    CDsnSettings::Read(values);
    m_strDsn = values.dsn;
    m_strUser = values.user;
    m_strPass = values.password;
    m_comboDsn->setCurrentIndex(m_comboDsn->findText(QString::fromStdString(m_strDsn)));
    m_editDsn->setText(QString::fromStdString(m_strDsn));
    m_editUser->setText(QString::fromStdString(m_strUser));
    m_editPass->setText(QString::fromStdString(m_strPass));
    return true;
}

bool CDialogDsn::WriteSettings()
{
    // An unwritable settings file is no reason to refuse a working connection.
    CDsnSettings::Write({m_strDsn, m_strUser, m_strPass});
    return true;
}

void CDialogDsn::FieldsFromControls()
{
    m_strPass = m_editPass->text().toStdString();
    m_strUser = m_editUser->text().toStdString();
    m_strDsn = m_editDsn->text().toStdString();
}

bool CDialogDsn::HasDataSource()
{
    // Only an empty name is refused; whether the source exists is left to the connection attempt.
    if (!m_strDsn.empty())
        return true;
    ShowResult(this, "请先选择一个数据源（DSN），或用“新建...”创建一个。", MsgIcon::Exclamation);
    m_editDsn->setFocus();
    return false;
}

void CDialogDsn::OnOK()
{
    FieldsFromControls();
    if (!HasDataSource())
        return;
    // Unlike `OnTest`, this uses the shared connection, so a success moves the program to the new
    // source.
    IOtlConnection* connection = IOtlConnection::getInstance();
    std::string errorText;
    bool connected = false;
    {
        CBusyScope busy(this, QStringLiteral("正在连接数据库..."));
        // The connection attempt runs in the background while the busy window shows. The busy
        // scope ends before any message, and the lambda's captures by reference stay valid because
        // the call finishes inside this block.
        busy.RunInBackground(
            [&] { connected = connection->ConnectDsn(m_strDsn, m_strUser, m_strPass, errorText); });
    }
    if (!connected) {
        ShowResult(this, "数据库连接失败:\r\n" + errorText, MsgIcon::Exclamation);
        return;
    }
    // The settings and the history choice are saved only after a successful connection.
    WriteSettings();
    CDsnSettings::SetKeepsHistory(m_strDsn, !m_noHistory->isChecked());
    connection->Disconnect();
    connection->Reconnect();
    accept();
}

void CDialogDsn::OnTest()
{
    FieldsFromControls();
    if (!HasDataSource())
        return;
    // A test must not move the open connection to the tested source: a later Save would
    // write there although the dialog was cancelled. It therefore opens a connection of its own.
    const std::unique_ptr<IOtlConnection> probe = IOtlConnection::getInstance()->NewSeparate();
    // `probe` is freed when `OnTest` returns, so the test connection never outlives the test.
    std::string errorText;
    bool connected = false;
    {
        CBusyScope busy(this, QStringLiteral("正在连接数据库..."));
        busy.RunInBackground(
            [&] { connected = probe->ConnectDsn(m_strDsn, m_strUser, m_strPass, errorText); });
    }
    if (connected)
        ShowResult(this, "数据库连接成功!", MsgIcon::Information);
    else
        ShowResult(this, "数据库连接失败：\r\n" + errorText, MsgIcon::Exclamation);
}
