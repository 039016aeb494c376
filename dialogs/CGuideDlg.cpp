/*
 * Shows the guide's HTML, read from the program's Qt resources, in a read-only browser with a
 * single close button.
 */
#include "dialogs/CGuideDlg.h"

#include "controls/CDialogUnits.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

CGuideDlg::CGuideDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CGuideDlg"));
    setWindowTitle(QStringLiteral("使用说明"));

    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("guideText"));
    // Clicking a link no longer replaces the guide's text.
    text->setOpenLinks(false);
    QFile guide(QStringLiteral(":/guide/guide.html"));
    // If the resource cannot be opened, the browser stays empty and no error is shown.
    if (guide.open(QIODevice::ReadOnly))
        text->setHtml(QString::fromUtf8(guide.readAll()));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭(&C)"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(CDialogUnits(font()).Size(280, 300));

    // Close and Escape both reach rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The text is read with the keys; the button is one Tab away.
    text->setFocus();
}
