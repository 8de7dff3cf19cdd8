#pragma once

#include <QCoroTask>

#include <chrono>
#include <limits>

class QDialog;

// No limit: a person may leave a dialog open as long as they like.
inline constexpr std::chrono::milliseconds kNoAnswerLimit { std::numeric_limits<int>::max() };

// Opens `dialog` modal to its window, never in an event loop of its own, and waits for
// its result code: Rejected when it was closed, destroyed or left longer than `limit`
// (it is then closed). The dialog is deleted once the caller has read its answer.
QCoro::Task<int> answerOf(QDialog *dialog, std::chrono::milliseconds limit = kNoAnswerLimit);
