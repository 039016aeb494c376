/*
 * Accepts text only while it is all digits and its value stays at or below the maximum; a refusal
 * shows its reason under the parent box when that box is a visible widget.
 */
#include "controls/CDigitsValidator.h"

#include <QToolTip>
#include <QWidget>

CDigitsValidator::CDigitsValidator(qint64 maximum, QObject* parent) : QValidator(parent), m_maximum(maximum)
{
}

QValidator::State CDigitsValidator::validate(QString& input, int&) const
{
    qint64 value = 0;
    for (const QChar c : input) {
        if (c < u'0' || c > u'9')
            return Refuse(QStringLiteral("这里只能输入数字"));
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so with a maximum of 255 "25" passes and "256" is refused at
        // its third digit.
        if (value > m_maximum)
            return Refuse(QStringLiteral("最大为 %1，这一位没有输入").arg(m_maximum));
    }
    // An empty text runs no loop and is acceptable.
    return Acceptable;
}

QValidator::State CDigitsValidator::Refuse(const QString& why) const
{
    // A key that changes nothing would look like a broken keyboard: the box says why.
    if (auto* box = qobject_cast<QWidget*>(parent()); box && box->isVisible())
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), why, box);
    return Invalid;
}
