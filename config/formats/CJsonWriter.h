#pragma once

#include <QByteArray>
#include <string>
#include <vector>

/// Writes a JSON document straight into its text, in the layout an indented QJsonDocument
/// has (four spaces a level, keys in each object in ascending order, so that files keep the
/// bytes they always had), without building the document first. The caller gives each
/// object's keys in that order. Keeps the first text that would not read back the same.
class CJsonWriter
{
public:
    /// Opens the document's object.
    CJsonWriter();

    /// Names the next value of the open object.
    void Key(const char* key);
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// `text` as a JSON string; `path()` names it when it cannot be written as it is.
    template <class Path> void Text(const std::string& text, const Path& path)
    {
        if (!TextWritten(text) && m_error.empty())
            m_error = path() + "：" + m_problem + "，无法原样写入文件";
    }
    void Number(int number);
    void Flag(bool flag);

    /// Closes the document and hands over its bytes.
    QByteArray Finish();
    const std::string& Error() const { return m_error; }

private:
    /// Starts a value: after the key in an object, on a line of its own in an array.
    void BeginValue();
    void Open(char bracket);
    void Close(char bracket);
    void Indent(std::size_t levels);
    /// Writes `text` escaped; false, with `m_problem` set, when it is not valid UTF-8.
    bool TextWritten(const std::string& text);

    QByteArray m_json;
    /// The number of values so far in each open object or array.
    std::vector<std::size_t> m_counts;
    bool m_afterKey = false;
    std::string m_problem;
    std::string m_error;
};
