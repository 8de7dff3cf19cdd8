#include "copilot/secret_redaction.h"

#include <QRegularExpression>

namespace {
const QString kRedacted = QStringLiteral("[redacted]");

QRegularExpression pattern(const char *text, QRegularExpression::PatternOptions options = {})
{
    QRegularExpression expression(QString::fromUtf8(text), options);
    expression.optimize();
    return expression;
}

struct SecretPattern {
    QRegularExpression expression;
    QString replacement;
};

const QList<SecretPattern> &secretPatterns()
{
    static const QList<SecretPattern> patterns {
        // Payment and AI-API secret, publishable and restricted keys (sk_live_..., sk-proj-...).
        { pattern(R"(\b(?:sk|pk|rk)[-_](?:live|test|proj|ant)?[-_]?[A-Za-z0-9]{16,}\b)"), kRedacted },
        // Cloud long-term access key ids.
        { pattern(R"(\bAKIA[0-9A-Z]{16}\b)"), kRedacted },
        // GitHub personal, OAuth, user-to-server, server-to-server and refresh tokens.
        { pattern(R"(\bgh[pousr]_[A-Za-z0-9]{30,}\b)"), kRedacted },
        // Slack tokens.
        { pattern(R"(\bxox[abposr]-[A-Za-z0-9-]{10,}\b)"), kRedacted },
        // Google API keys.
        { pattern(R"(\bAIza[0-9A-Za-z_-]{35}\b)"), kRedacted },
        // JSON Web Tokens: the header starts with the encoding of {".
        { pattern(R"(\beyJ[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}\b)"), kRedacted },
        // Private key blocks; one cut off before its end marker is redacted to the end.
        { pattern(R"(-----BEGIN [A-Z ]*PRIVATE KEY-----(?:[\s\S]*?-----END [A-Z ]*PRIVATE KEY-----|[\s\S]*\z))"),
            kRedacted },
        // Card-number-like digit runs, with single spaces or hyphens between digits.
        { pattern(R"(\b\d(?:[ -]?\d){12,18}\b)"), kRedacted },
        // Labelled values: the label stays, the value (with an opening quote) goes.
        { pattern(R"(((?:password|passwd|secret|token|api[_-]?key)\s*[:=]\s*)['"]?[^\s'"]{4,})",
              QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("\\1") + kRedacted },
    };
    return patterns;
}
} // namespace

QString redactSecrets(const QString &text)
{
    QString result = text;
    for (const auto &secret : secretPatterns())
        result.replace(secret.expression, secret.replacement);
    return result;
}

bool looksLikeError(const QString &text)
{
    static const auto error = pattern(R"((traceback \(most recent call last\)|\b\w*(error|exception)\b:|panicked at)"
                                      R"(|segmentation fault|\bfailed\b.*\btests?\b|npm err!|fatal:)"
                                      R"(|undefined reference|cannot find module|exit code [1-9]))",
        QRegularExpression::CaseInsensitiveOption);
    return error.match(text).hasMatch();
}
