/*
 * Writes indented JSON text directly, with no document tree. m_counts holds one counter per open
 * object or array, and BeginValue uses it to place commas and indentation. m_afterKey lets a value
 * follow its key on the same line. The constructor opens the outer object and Finish closes it, so
 * Begin and End calls must pair up between them, and each value inside an object needs a Key
 * first.
 */
#include "config/formats/CJsonWriter.h"

#include "config/formats/JsonText.h"

namespace {

char HexDigit(unsigned value)
{
    // Maps 0 to 15 onto '0' to '9' and 'a' to 'f'; 11 gives 'b'.
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

/// How JSON writes `c`, a quote, a backslash or a control character.
QByteArray Escaped(char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    return QByteArray("\\u00") + HexDigit(byte >> 4) + HexDigit(byte & 0xf);
}

} // namespace

CJsonWriter::CJsonWriter()
{
    Open('{');
}

void CJsonWriter::BeginValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // Every value raises its level's count, and the comma goes before every value except a level's
    // first. Indentation is four spaces per open level.
    if (m_counts.back()++ > 0)
        m_json.append(",\n");
    Indent(m_counts.size());
}

void CJsonWriter::Key(const char* key)
{
    BeginValue();
    m_json.append('"').append(key).append("\": ");
    m_afterKey = true;
}

void CJsonWriter::Open(char bracket)
{
    m_json.append(bracket).append('\n');
    m_counts.push_back(0);
}

void CJsonWriter::Close(char bracket)
{
    // With no values, the closing bracket goes on the line after the opening one, indented to the
    // enclosing level.
    if (m_counts.back() > 0)
        m_json.append('\n');
    m_counts.pop_back();
    Indent(m_counts.size());
    m_json.append(bracket);
}

void CJsonWriter::Indent(std::size_t levels)
{
    m_json.append(static_cast<qsizetype>(4 * levels), ' ');
}

void CJsonWriter::BeginObject()
{
    BeginValue();
    Open('{');
}

void CJsonWriter::EndObject()
{
    Close('}');
}

void CJsonWriter::BeginArray()
{
    BeginValue();
    Open('[');
}

void CJsonWriter::EndArray()
{
    Close(']');
}

void CJsonWriter::Number(int number)
{
    BeginValue();
    m_json.append(QByteArray::number(number));
}

void CJsonWriter::Flag(bool flag)
{
    BeginValue();
    m_json.append(flag ? "true" : "false");
}

bool CJsonWriter::TextWritten(const std::string& text)
{
    BeginValue();
    // The problem is recorded from the raw text, but the text is still written, with bytes from
    // 0x80 up passing through unescaped.
    m_problem = JsonTextProblem(text);
    m_json.append('"');
    // Plain stretches go in whole; only the few characters JSON escapes are looked at.
    std::size_t plainFrom = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\')
            continue;
        m_json.append(text.data() + plainFrom, static_cast<qsizetype>(at - plainFrom));
        plainFrom = at + 1;
        m_json.append(Escaped(c));
    }
    m_json.append(text.data() + plainFrom, static_cast<qsizetype>(text.size() - plainFrom));
    m_json.append('"');
    return m_problem.empty();
}

QByteArray CJsonWriter::Finish()
{
    Close('}');
    m_json.append('\n');
    // The bytes are moved out, so the writer is not to be used afterwards.
    return std::move(m_json);
}
