#include "computer/shell_integration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace {
const QString kFailed = QStringLiteral("Could not start a shell on this computer.");

QString zshFile(const QString &directory, const QString &name)
{
    // Runs the user's own file of that name, then points ZDOTDIR back at us for the next one.
    return QStringLiteral("ZDOTDIR=\"$OLVA_USER_ZDOTDIR\"; [ -r \"$ZDOTDIR/%1\" ] && . \"$ZDOTDIR/%1\"; "
                          "OLVA_USER_ZDOTDIR=\"$ZDOTDIR\"; ZDOTDIR=\"%2/zsh\"\n")
        .arg(name, directory);
}

const QString kZshHooks = QStringLiteral(
    "__olva_precmd() { local s=$?; printf '\\e]7;file://%s%s\\a\\e]133;D;%s\\a' \"${HOST:-}\" \"$PWD\" \"$s\"; }\n"
    "__olva_preexec() { printf '\\e]133;C\\a'; }\n"
    "precmd_functions=(__olva_precmd ${precmd_functions[@]})\n"
    "preexec_functions+=(__olva_preexec)\n");

const QString kBashrc = QStringLiteral(
    "[ -r /etc/profile ] && . /etc/profile\n"
    "for f in ~/.bash_profile ~/.bash_login ~/.profile; do [ -r \"$f\" ] && { . \"$f\"; break; }; done\n"
    "__olva_prompt() { local s=$?; printf '\\e]7;file://%s%s\\a\\e]133;D;%s\\a' \"${HOSTNAME:-}\" \"$PWD\" \"$s\"; "
    "return $s; }\n"
    "PROMPT_COMMAND=\"__olva_prompt${PROMPT_COMMAND:+; $PROMPT_COMMAND}\"\n");

// POSIX sh reads the file named by ENV when interactive: the user's own file first,
// then the prompt, which prints the marks from a command substitution so $? is intact.
const QString kShrc = QStringLiteral(
    "[ -n \"${OLVA_USER_ENV:-}\" ] && [ -r \"$OLVA_USER_ENV\" ] && . \"$OLVA_USER_ENV\"\n"
    "ENV=\"${OLVA_USER_ENV:-}\"; [ -n \"$ENV\" ] || unset ENV; unset OLVA_USER_ENV\n"
    "PS1='$(printf \"\\033]7;file://%s%s\\007\\033]133;D;%s\\007\" \"${HOSTNAME:-}\" \"$PWD\" \"$?\")'\"${PS1-$ }\"\n");

bool writeWhole(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0 && file.flush();
}

std::optional<QString> createDirectory()
{
    QTemporaryDir made(QDir::tempPath() + QStringLiteral("/olva-shell-XXXXXX"));
    if (!made.isValid() || !QDir(made.path()).mkdir(QStringLiteral("zsh")))
        return std::nullopt;
    for (const auto &[name, text] : ShellIntegration::files(made.path())) {
        if (!writeWhole(made.path() + u'/' + name, text))
            return std::nullopt;
    }
    made.setAutoRemove(false);
    return made.path();
}
} // namespace

namespace ShellIntegration {

Result<QString> directory()
{
    static std::optional<QString> created;
    // The system may clean its temporary directory under a long-running client.
    if (!created || !QFile::exists(*created + QStringLiteral("/bashrc")))
        created = createDirectory();
    if (!created)
        return Failure{kFailed};
    return *created;
}

QList<QPair<QString, QString>> files(const QString &directory)
{
    return {
        {QStringLiteral("zsh/.zshenv"), zshFile(directory, QStringLiteral(".zshenv"))},
        {QStringLiteral("zsh/.zprofile"), zshFile(directory, QStringLiteral(".zprofile"))},
        {QStringLiteral("zsh/.zshrc"), zshFile(directory, QStringLiteral(".zshrc")) + kZshHooks},
        {QStringLiteral("zsh/.zlogin"),
         zshFile(directory, QStringLiteral(".zlogin")) + QStringLiteral("ZDOTDIR=\"$OLVA_USER_ZDOTDIR\"\n")},
        {QStringLiteral("bashrc"), kBashrc},
        {QStringLiteral("shrc"), kShrc},
    };
}

Result<QString> writeRunFile(const QString &command)
{
    using namespace std::chrono;
    const auto base = directory();
    if (!base)
        return Failure{base.error()};
    const auto stamp = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Two runs in the same instant get neighbouring numbers rather than one file.
    for (qint64 n = 0; n < 1000; ++n) {
        QFile file(*base + QStringLiteral("/run-%1.sh").arg(stamp + n));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        if (file.write((command + u'\n').toUtf8()) < 0 || !file.flush())
            return Failure{kFailed};
        return file.fileName();
    }
    return Failure{kFailed};
}

QString quote(const QString &text)
{
    auto inner = text;
    inner.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + inner + u'\'';
}

} // namespace ShellIntegration
