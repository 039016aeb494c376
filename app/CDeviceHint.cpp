/*
 * A smaller, right-aligned, wrapping label that starts hidden; Show makes it visible only while
 * the device type chosen differs from the saved one.
 */
#include "app/CDeviceHint.h"

#include "pages/CDialogCfgSys.h"

CDeviceHint::CDeviceHint(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("labelDeviceHint"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two lines of it fit the height of the tiles.
    QFont smaller = font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
    setFont(smaller);
    hide();
}

// An empty saved name falls back to generic wording. An unnamed chosen type keeps the hint hidden
// even when it differs from the saved type.
void CDeviceHint::Show(int chosen, int saved)
{
    const QString savedName = CDialogCfgSys::DeviceTypeName(saved);
    const QString chosenName = CDialogCfgSys::DeviceTypeName(chosen);
    setVisible(chosen != saved && !chosenName.isEmpty());
    setText((savedName.isEmpty() ? QStringLiteral("设备页仍按已保存的设备类型显示")
                                 : QStringLiteral("设备页仍是 %1 的设置").arg(savedName)) +
            QStringLiteral("；新的设备类型 %1 在保存中间件配置后生效").arg(chosenName));
}
