/*
 * Collects one data source's settings in a form and writes them through COdbcDataSources on 确定. It
 * adds a new user data source, or changes an existing one when a source to edit is handed in. The
 * driver list is filled once at construction; with no drivers at all, OK stays disabled and a hint
 * names the packages to install. A failed write shows the reason and keeps the dialog open with
 * its fields intact; only a successful write accepts, after which Name reports the name in the
 * field.
 */
#include "dialogs/CDialogNewDsn.h"

#include "config/catalogue/CfgRecordField.h"
#include "controls/CDialogUnits.h"
#include "controls/CDigitsValidator.h"
#include "controls/UserMessage.h"
#include "db/COdbcDataSources.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLineEdit* NewField(QWidget* parent, const QString& objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

} // namespace

// The editing pointer itself is not kept: m_editing records only whether it was given, and its
// values are copied into the fields below.
CDialogNewDsn::CDialogNewDsn(QWidget* parent, const NewDataSource* editing)
    : QDialog(parent), m_editing(editing != nullptr), m_editName(NewField(this, QStringLiteral("editName"))),
      m_comboDriver(new QComboBox(this)), m_editServer(NewField(this, QStringLiteral("editServer"))),
      m_editPort(NewField(this, QStringLiteral("editPort"))),
      m_editDatabase(NewField(this, QStringLiteral("editDatabase")))
{
    setObjectName(QStringLiteral("CDialogNewDsn"));
    setWindowTitle(m_editing ? QStringLiteral("编辑数据源") : QStringLiteral("新建数据源"));

    m_comboDriver->setObjectName(QStringLiteral("comboDriver"));
    FillDrivers(editing ? editing->driver : std::string());
    m_editServer->setPlaceholderText(QStringLiteral("地址或主机名"));
    m_editPort->setPlaceholderText(QStringLiteral("驱动程序的默认端口"));
    // The port takes digits only, up to kLargestPort; an empty port is passed on as empty text.
    m_editPort->setValidator(new CDigitsValidator(kLargestPort, m_editPort));

    auto* form = new QFormLayout;
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("名称(&N)："), m_editName},       {QStringLiteral("驱动程序(&D)："), m_comboDriver},
        {QStringLiteral("服务器(&V)："), m_editServer},   {QStringLiteral("端口(&P)："), m_editPort},
        {QStringLiteral("数据库(&B)："), m_editDatabase},
    };
    // Each label is the buddy of its field, so the &-letter in the label moves the focus to that
    // field.
    for (const auto& [text, field] : rows) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        form->addRow(label, field);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The count is zero only when no driver is installed and, when editing, the source names no
    // driver either.
    if (m_comboDriver->count() == 0) {
        auto* none =
            new QLabel(QStringLiteral("没有安装 ODBC 驱动程序：MariaDB 和 MySQL 请安装 odbc-mariadb，"
                                      "SQL Server 请安装 tdsodbc。"),
                       this);
        none->setObjectName(QStringLiteral("labelNoDriver"));
        none->setWordWrap(true);
        layout->addWidget(none);
    }
    auto* note = new QLabel(QStringLiteral("数据源写入本用户的 ODBC 设置 (odbc.ini)。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    // Without a driver nothing can be written, so OK stays disabled and only cancelling is
    // possible.
    ok->setEnabled(m_comboDriver->count() > 0);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &CDialogNewDsn::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    const CDialogUnits units(font());
    setMinimumWidth(units.X(220));
    // A new source starts with the name field focused and the other fields empty.
    if (!editing) {
        m_editName->setFocus();
        return;
    }
    // A data source is mended under its name; another name is another data source.
    m_editName->setText(QString::fromStdString(editing->name));
    m_editName->setReadOnly(true);
    m_editServer->setText(QString::fromStdString(editing->server));
    m_editPort->setText(QString::fromStdString(editing->port));
    m_editDatabase->setText(QString::fromStdString(editing->database));
    m_editServer->setFocus();
}

void CDialogNewDsn::FillDrivers(const std::string& current)
{
    // stable_sort keeps the listed order among drivers of equal rank.
    std::vector<std::string> drivers = COdbcDataSources::Drivers();
    // The drivers of the databases the program supports first, the one for MariaDB/MySQL on top.
    std::stable_sort(drivers.begin(), drivers.end(), [](const std::string& a, const std::string& b) {
        return COdbcDataSources::DriverRank(a) < COdbcDataSources::DriverRank(b);
    });
    // A data source may name its driver by a library's path: it stays a choice.
    if (!current.empty() && std::find(drivers.begin(), drivers.end(), current) == drivers.end())
        drivers.insert(drivers.begin(), current);
    // The item shows the driver with its use in brackets, while the item data holds the bare
    // driver name, which is what OnOK writes.
    for (const std::string& driver : drivers) {
        const std::string use = COdbcDataSources::DriverUse(driver);
        m_comboDriver->addItem(QString::fromStdString(use.empty() ? driver : driver + "（" + use + "）"),
                               QString::fromStdString(driver));
    }
    // findData gives -1 for a new source or an unmatched name, and max turns that into 0, the
    // top-ranked driver. For example, an edited source naming "X" that is not installed gets "X"
    // inserted at index 0 and chosen there.
    m_comboDriver->setCurrentIndex(std::max(0, m_comboDriver->findData(QString::fromStdString(current))));
}

// Reads the field as it stands, so it is meaningful only after a successful OnOK.
std::string CDialogNewDsn::Name() const
{
    return m_editName->text().toStdString();
}

void CDialogNewDsn::OnOK()
{
    const NewDataSource source{m_editName->text().toStdString(),
                               m_comboDriver->currentData().toString().toStdString(),
                               m_editServer->text().toStdString(), m_editPort->text().toStdString(),
                               m_editDatabase->text().toStdString()};
    std::string error;
    // ChangeUser or AddUser fills error on failure; the name field is read-only when editing, so a
    // change always targets the source that was opened.
    const bool written =
        m_editing ? COdbcDataSources::ChangeUser(source, error) : COdbcDataSources::AddUser(source, error);
    if (!written) {
        ShowMessage(this, (m_editing ? "无法修改数据源：" : "无法创建数据源：") + error,
                    windowTitle().toStdString(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    accept();
}
