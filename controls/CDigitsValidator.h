#pragma once

#include <QValidator>

/// Digits only, and no more of them than make a number up to `maximum`: what such a box
/// shows is always the number that is read from it. A character refused is explained beside
/// the box it validates.
class CDigitsValidator : public QValidator
{
    Q_OBJECT

public:
    explicit CDigitsValidator(qint64 maximum, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

private:
    State Refuse(const QString& why) const;

    qint64 m_maximum;
};
