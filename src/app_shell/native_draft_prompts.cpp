#include "app_shell/native_draft_prompts.h"

#include "app_shell/confirm_dialog.h"
#include "computer/one_shot.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QWidget>

#include <chrono>
#include <limits>
#include <memory>

namespace {
// A person may leave a dialog open as long as they like.
constexpr std::chrono::milliseconds kNoLimit { std::numeric_limits<int>::max() };

// Completes when the dialog finishes or goes away, whichever comes first; the result
// code stays Rejected unless it was accepted.
struct DialogEnd final {
    std::shared_ptr<OneShot> shot = std::make_shared<OneShot>();
    std::shared_ptr<int> result = std::make_shared<int>(QDialog::Rejected);
};

DialogEnd watch(QDialog *dialog)
{
    DialogEnd end;
    QObject::connect(dialog, &QDialog::finished, end.shot.get(), [end](int result) {
        *end.result = result;
        end.shot->complete();
    });
    QObject::connect(dialog, &QObject::destroyed, end.shot.get(), [shot = end.shot] { shot->complete(); });
    return end;
}

void openModal(QDialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}
} // namespace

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
    const auto end = watch(dialog);
    openModal(dialog);
    co_await OneShot::wait(end.shot, kNoLimit);
    co_return *end.result == QDialog::Accepted;
}

QCoro::Task<std::optional<QString>> NativeDraftPrompts::chooseOpenFile()
{
    auto *dialog = new QFileDialog(
        window(), QStringLiteral("Choose a text file"), QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    if (auto *parent = window())
        dialog->setPalette(parent->palette());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const auto end = watch(dialog);
    // The chosen file is read before the dialog may be deleted.
    auto chosen = std::make_shared<QString>();
    QObject::connect(
        dialog, &QFileDialog::fileSelected, end.shot.get(), [chosen](const QString &path) { *chosen = path; });
    openModal(dialog);
    co_await OneShot::wait(end.shot, kNoLimit);
    if (*end.result != QDialog::Accepted || chosen->isEmpty())
        co_return std::nullopt;
    co_return *chosen;
}
