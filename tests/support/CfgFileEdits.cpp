/*
 * Builds test configuration files by exporting a configuration to JSON and rewriting values along
 * slash-separated paths. EditedCfgJson splits each edit at its first '=' and passes it to the
 * recursive Edited, which rebuilds the tree one path segment at a time and returns the new root.
 */
#include "support/CfgFileEdits.h"

#include "config/formats/CCfgFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

namespace {

// At the end of the path the node is replaced, either by a rewrite of its array or by the value
// parsed as JSON. The value is wrapped in brackets so a bare scalar such as 7 parses as a
// one-element array.
QJsonValue Edited(const QJsonValue& node, QStringList path, const QString& value)
{
    if (path.isEmpty()) {
        if (value == QStringLiteral("<reversed>") || value == QStringLiteral("<append first>")) {
            QJsonArray array = node.toArray();
            if (value == QStringLiteral("<append first>")) {
                array.append(array.first());
                return array;
            }
            QJsonArray reversed;
            for (qsizetype index = array.size() - 1; index >= 0; --index)
                reversed.append(array.at(index));
            return reversed;
        }
        return QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().first();
    }
    const QString head = path.takeFirst();
    const bool remove = path.isEmpty() && value == QStringLiteral("<remove>");
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // Segments index arrays by number. An index equal to the size appends a node built from an
        // empty value, so the path may continue into a new object there; <remove> applies only on
        // the last segment.
        const qsizetype index = head.toInt();
        if (remove)
            array.removeAt(index);
        else if (index == array.size())
            array.append(Edited(QJsonValue(), path, value));
        else
            array[index] = Edited(array.at(index), path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    if (remove)
        object.remove(head);
    else
        object[head] = Edited(object.value(head), path, value);
    return object;
}

} // namespace

QByteArray CfgJson(const CCfgData& cfg)
{
    QByteArray json;
    std::string error;
    if (!CCfgFile::ToJson(cfg, json, error))
        qWarning("%s", error.c_str());
    return json;
}

QByteArray EditedCfgJson(const CCfgData& cfg, const QStringList& edits)
{
    // Edits apply in order, each to the result of the one before, so a later path sees indexes
    // shifted by an earlier <remove> or append.
    QJsonValue root = QJsonDocument::fromJson(CfgJson(cfg)).object();
    for (const QString& edit : edits) {
        const qsizetype equals = edit.indexOf(QLatin1Char('='));
        root = Edited(root, edit.left(equals).split(QLatin1Char('/')), edit.mid(equals + 1));
    }
    return QJsonDocument(root.toObject()).toJson();
}

std::string FirstOf(const std::vector<std::string>& texts)
{
    return texts.empty() ? std::string() : texts.front();
}
