#include "app_shell/environment_dialogs.h"

#include "app_shell/confirm_dialog.h"
#include "app_shell/dialog_answer.h"

#include <QDialog>
#include <QFileDialog>

EnvironmentDialogs::EnvironmentDialogs(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

QCoro::Task<bool> EnvironmentDialogs::confirm(QString title, QString text, QString confirmText)
{
    if (!m_window)
        co_return false;
    auto *dialog = new ConfirmDialog({ title, text, QStringLiteral("Cancel"), confirmText }, m_window);
    const bool accepted = co_await answer(dialog);
    co_return accepted;
}

QCoro::Task<std::optional<QString>> EnvironmentDialogs::chooseFolder(QString acceptText, QString initialDirectory)
{
    if (!m_window)
        co_return std::nullopt;
    QPointer dialog = new QFileDialog(m_window);
    dialog->setObjectName(QStringLiteral("environmentFolderPicker"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, acceptText);
    dialog->setWindowTitle(acceptText);
    if (!initialDirectory.isEmpty())
        dialog->setDirectory(initialDirectory);
    const bool accepted = co_await answer(dialog);
    if (!accepted || !dialog || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

QCoro::Task<bool> EnvironmentDialogs::answer(QDialog *dialog)
{
    QPointer self(this);
    dialog->setPalette(m_window->palette());
    m_open = dialog;
    const int code = co_await answerOf(dialog, kAnswerLimit);
    if (self && m_open == dialog)
        m_open = nullptr;
    co_return code == QDialog::Accepted;
}
