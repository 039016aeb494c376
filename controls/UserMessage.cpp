/*
 * Routes every message box of the program through one replaceable handler held in a function-local
 * static. ShowNotice, ShowFailure and AfxMessageBox fill in caption, buttons and icon and pass on
 * to ShowMessage, which calls the handler or, when none is set, writes to standard error and
 * answers as Escape would. SetMessageHandler swaps the handler and returns the previous one, so a
 * caller can put it back.
 */
#include "controls/UserMessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <iostream>

namespace {

MsgAnswer AnswerWithoutHandler(const UserMessage& message)
{
    std::cerr << message.caption << ": " << message.text << '\n';
    return EscapeAnswer(message.buttons);
}

MessageHandler& InstalledHandler()
{
    // A function-local static is built on first use, so the handler exists before any caller
    // whatever the order in which files are initialised.
    static MessageHandler handler;
    return handler;
}

} // namespace

MsgAnswer EscapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel:
    case MsgButtons::SaveDiscardCancel:
    case MsgButtons::KeepDiscardCancel:
    case MsgButtons::SaveCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::Ok:
        // Ok leaves the switch for the shared return below, which also answers any value not
        // listed.
        break;
    }
    return MsgAnswer::Ok;
}

MsgAnswer ShowMessage(const UserMessage& message)
{
    const MessageHandler& handler = InstalledHandler();
    // An empty std::function tests false, so clearing the handler with an empty one brings back
    // the standard error fallback.
    return handler ? handler(message) : AnswerWithoutHandler(message);
}

MsgAnswer ShowMessage(QWidget* owner, const std::string& text, const std::string& caption, MsgButtons buttons,
                      MsgIcon icon)
{
    return ShowMessage(UserMessage{owner, text, caption, buttons, icon});
}

void ShowNotice(QWidget* owner, const std::string& text)
{
    ShowMessage(owner, text, "提示");
}

void ShowFailure(QWidget* owner, const std::string& text)
{
    ShowMessage(owner, text, "提示", MsgButtons::Ok, MsgIcon::Exclamation);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return std::exchange(InstalledHandler(), std::move(handler));
}

const char* const kApplicationTitle = "Tarvex";

MsgAnswer AfxMessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon)
{
    return ShowMessage(nullptr, text, kApplicationTitle, buttons, icon);
}

std::string ApplicationName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}
