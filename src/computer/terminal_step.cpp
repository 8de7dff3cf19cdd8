#include "computer/terminal_step.h"

#include "config/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr qsizetype kShortLength = 60;
constexpr double kMinWaitSeconds = 1;
constexpr double kMaxWaitSeconds = 120;

const QString kNotJson = QStringLiteral(
    R"(Send olva-term followed by a JSON object, for example olva-term {"op":"run","name":"main","command":"ls"}.)");
const QString kNotObject = QStringLiteral("olva-term takes a JSON object.");
const QString kBadOp = QStringLiteral("op must be run, read, stop, close or list.");
const QString kBadName = QStringLiteral("Name a terminal with up to 24 lowercase letters, digits, hyphens or underscores.");
const QString kBadCommand = QStringLiteral("The command is too long.");
const QString kNoCommand = QStringLiteral("run needs a command.");
const QString kBadWait = QStringLiteral("wait is a number of seconds from 1 to 120.");


std::optional<TerminalOp> opFromName(const QJsonValue &value)
{
    static const std::array<std::pair<const char16_t *, TerminalOp>, 5> ops{{
        {u"run", TerminalOp::run},
        {u"read", TerminalOp::read},
        {u"stop", TerminalOp::stop},
        {u"close", TerminalOp::close},
        {u"list", TerminalOp::list},
    }};
    for (const auto &[name, op] : ops) {
        if (value.isString() && value.toString() == QStringView(name))
            return op;
    }
    return std::nullopt;
}

bool absent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }
} // namespace

Result<TerminalStep> TerminalStep::parse(const QString &json)
{
    const auto read = readJsonObject(json, kNotJson, kNotObject);
    if (!read)
        return Failure{read.error()};
    const auto &object = *read;
    TerminalStep step;
    const auto op = opFromName(object.value(QLatin1String("op")));
    if (!op)
        return Failure{kBadOp};
    step.op = *op;
    const auto name = object.value(QLatin1String("name"));
    if (!absent(name)) {
        if (!name.isString() || !isValidTerminalName(name.toString()))
            return Failure{kBadName};
        step.name = name.toString();
    }
    const auto command = object.value(QLatin1String("command"));
    if (!absent(command)) {
        if (!command.isString() || command.toString().size() > kMaxCommand || command.toString().contains(QChar(0)))
            return Failure{kBadCommand};
        if (!isTypableCommand(command.toString()))
            return Failure{kUntypableCommand};
        step.command = command.toString();
    }
    if (step.op == TerminalOp::run && step.command.trimmed().isEmpty())
        return Failure{kNoCommand};
    const auto wait = object.value(QLatin1String("wait"));
    if (!absent(wait)) {
        const auto seconds = wait.toDouble();
        if (!wait.isDouble() || seconds < kMinWaitSeconds || seconds > kMaxWaitSeconds)
            return Failure{kBadWait};
        step.wait = std::chrono::milliseconds(std::llround(seconds * 1000));
    }
    return step;
}

bool isTypableCommand(const QString &command)
{
    return std::none_of(command.cbegin(), command.cend(), [](QChar c) {
        const auto code = c.unicode();
        const bool c0 = code < 0x20 && code != u'\t' && code != u'\n';
        return c0 || (code >= 0x7f && code <= 0x9f);
    });
}

bool isValidTerminalName(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9_-]{0,23}")));
    return pattern.match(name).hasMatch();
}

QString shortCommand(const QString &command)
{
    const auto firstLine = command.trimmed().section(u'\n', 0, 0);
    if (firstLine.size() <= kShortLength)
        return firstLine;
    return firstLine.first(kShortLength) + QStringLiteral("…");
}
