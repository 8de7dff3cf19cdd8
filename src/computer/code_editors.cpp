#include "computer/code_editors.h"

#include "computer/host_tools.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {
const QString kNotInstalled = QStringLiteral("That editor is not installed on this computer.");
const QString kMoved = QStringLiteral("The folder moved. Select it again.");
const QString kOutside = QStringLiteral("Use a path inside the selected folder.");
const QString kNotInFolder = QStringLiteral("That file is not in the selected folder.");
constexpr qsizetype kMaxPath = 512;

bool badSegment(const QString &segment)
{
    return segment.isEmpty() || segment == u"." || segment == u".." || segment.contains(u'\\');
}

// The entry's type as it is, links not followed; nothing when it does not exist.
std::optional<mode_t> entryType(const QString &path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode & S_IFMT;
}
} // namespace

QJsonObject CodeEditor::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("kind"),
            launch == ToolLaunch::folder ? QStringLiteral("editor") : QStringLiteral("assistant") } };
}

const QList<CodeEditor> &CodeEditors::installed()
{
    if (m_installed)
        return *m_installed;
    m_installed.emplace();
    for (const auto &candidate : m_host.toolCandidates()) {
        for (const auto &path : candidate.paths) {
            if (m_host.present(path)) {
                m_installed->append({ candidate.id, candidate.name, path, candidate.launch });
                break;
            }
        }
    }
    return *m_installed;
}

std::optional<QString> CodeEditors::commandLineTool(const QString &id)
{
    for (const auto &tool : installed()) {
        if (tool.id == id && tool.launch == ToolLaunch::terminal)
            return tool.path;
    }
    return std::nullopt;
}

QCoro::Task<Result<Done>> CodeEditors::open(QString id, QString folder, std::optional<QString> path)
{
    const auto &tools = installed();
    const auto tool = std::find_if(tools.begin(), tools.end(), [&](const CodeEditor &t) { return t.id == id; });
    if (tool == tools.end())
        co_return Failure{kNotInstalled};
    const auto target = editorTarget(folder, path);
    if (!target)
        co_return Failure{target.error()};
    const auto chosen = *tool;
    switch (chosen.launch) {
    case ToolLaunch::terminal:
        co_return co_await m_host.openInTerminal(chosen, folder);
    case ToolLaunch::app:
    case ToolLaunch::folder:
        co_return co_await m_host.openDesktopTool(chosen, folder, *target);
    }
    co_return Failure{QString()};
}

Result<QString> editorTarget(const QString &folder, const std::optional<QString> &path)
{
    if (folder.isEmpty() || QFileInfo(folder).canonicalFilePath() != folder)
        return Failure{kMoved};
    if (!path || path->isEmpty() || *path == u".")
        return folder;
    if (path->size() > kMaxPath)
        return Failure{kOutside};
    const auto segments = path->split(u'/');
    if (std::any_of(segments.begin(), segments.end(), badSegment))
        return Failure{kOutside};
    QString target = folder;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        target += u'/' + segments[i];
        const auto type = entryType(target);
        const bool last = i == segments.size() - 1;
        if (!type || *type == S_IFLNK || (!last && *type != S_IFDIR))
            return Failure{kNotInFolder};
    }
    return target;
}
