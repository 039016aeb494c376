/*
 * Captures every UserMessage the code under test shows by installing a handler for the recorder's
 * lifetime and restoring the previous one on destruction. Each message is stored, checked against
 * a visible busy window, and answered from the queue of planned answers or else by a default
 * chosen from its buttons.
 */
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

/// Whether the busy window of a running database task is on show: a message under it could
/// not be answered, nor its buttons seen.
bool BusyWindowShown()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("busyWindow") && window->isVisible())
            return true;
    }
    return false;
}

} // namespace

MessageRecorder::MessageRecorder()
{
    m_previous = SetMessageHandler([this](const UserMessage& message) { return Answer(message); });
}

MessageRecorder::~MessageRecorder()
{
    SetMessageHandler(std::move(m_previous));
}

std::vector<std::string> MessageRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const UserMessage& message : m_messages)
        texts.push_back(message.text);
    return texts;
}

std::vector<std::string> MessageRecorder::TextsPastProblems() const
{
    std::vector<std::string> texts;
    for (const UserMessage& message : m_messages) {
        // Drops every message with that caption, whatever its text.
        if (message.caption != "保存线路配置")
            texts.push_back(message.text);
    }
    return texts;
}

MsgAnswer MessageRecorder::Answer(const UserMessage& message)
{
    m_messages.push_back(message);
    // The busy-window check runs only under a QApplication, since a core application has no
    // widgets to look at; after a failed check the message is still answered.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && BusyWindowShown())
        QTest::qFail(("shown under the busy window: " + message.text).c_str(), __FILE__, __LINE__);
    // Queued answers are used in order, one per message, whatever its buttons; once the queue is
    // empty, messages fall back to their defaults.
    if (!m_answers.empty()) {
        const MsgAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    switch (message.buttons) {
    case MsgButtons::YesNo:
        return MsgAnswer::Yes;
    case MsgButtons::KeepDiscardCancel:
        return MsgAnswer::Keep;
    case MsgButtons::SaveCancel:
        return MsgAnswer::Save;
    default:
        return MsgAnswer::Ok;
    }
}
