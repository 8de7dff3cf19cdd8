#include "app_shell/native_draft_prompts.h"

#include "app_shell/confirm_dialog.h"
#include "app_shell/dialog_answer.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

NativeDraftPrompts::NativeDraftPrompts(QWidget *anchor, QObject *parent)
    : QObject(parent)
    , m_anchor(anchor)
{
}

QWidget *NativeDraftPrompts::window() const
{
    return m_anchor ? m_anchor->window() : nullptr;
}

QCoro::Task<bool> NativeDraftPrompts::confirm(Question question)
{
    auto *dialog = new ConfirmDialog(question, window());
    const int code = co_await answerOf(dialog);
    co_return code == QDialog::Accepted;
}

QCoro::Task<std::optional<QString>> NativeDraftPrompts::chooseOpenFile()
{
    auto *dialog = new QFileDialog(
        window(), QStringLiteral("Choose a text file"), QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    if (auto *parent = window())
        dialog->setPalette(parent->palette());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The chosen file is kept apart from the dialog, which goes after the answer.
    auto chosen = std::make_shared<QString>();
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString &path) { *chosen = path; });
    const int code = co_await answerOf(dialog);
    if (code != QDialog::Accepted || chosen->isEmpty())
        co_return std::nullopt;
    co_return *chosen;
}
