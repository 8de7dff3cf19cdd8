#pragma once

#include "computer/folder_operation.h"
#include "terminal_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>

// `text` as a JSON string literal.
inline QString jsonText(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A granted folder "work" and, beside it, a folder "outside" that no operation may
// touch; both under one temporary folder, with their links resolved.
struct FolderWorld {
    QTemporaryDir m_base;
    QString m_work = made("work");
    QString m_outside = made("outside");

    QString made(const QString &name) const
    {
        QDir(m_base.path()).mkpath(name);
        return QFileInfo(m_base.path() + u'/' + name).canonicalFilePath();
    }
    QString in(const QString &relative) const { return m_work + u'/' + relative; }
    void put(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(in(relative));
        QDir().mkpath(QFileInfo(file).path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QByteArray contents(const QString &relative) const
    {
        QFile file(in(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString &relative) const
    {
        return QFileInfo::exists(in(relative)) || QFileInfo(in(relative)).isSymLink();
    }
    // Temporary siblings left anywhere in the folder.
    QStringList leftovers() const
    {
        QStringList found;
        QDirIterator it(m_work, { QStringLiteral(".olva-*") }, QDir::AllEntries | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }

    // The outcome as the person would read it: the text, or "! " and the refusal.
    QString run(
        const QString &json, std::function<bool()> stillAllowed = [] { return true; }) const
    {
        const auto operation = FolderOperation::parse(json);
        if (!operation)
            return QStringLiteral("! ") + operation.error();
        const auto result = finish(operation->run(m_work, std::move(stillAllowed)));
        return result ? *result : QStringLiteral("! ") + result.error();
    }
};
