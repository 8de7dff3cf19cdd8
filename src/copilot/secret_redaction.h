#pragma once

#include <QString>

// The text with every secret-looking run (API keys, access tokens, web tokens, private
// key blocks, card numbers, labelled passwords) replaced by "[redacted]".
QString redactSecrets(const QString &text);

// True when the text shows a stack trace, a compiler or test failure, or a similar error.
bool looksLikeError(const QString &text);
