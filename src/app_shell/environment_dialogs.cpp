#include "app_shell/environment_dialogs.h"

#include "computer/one_shot.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kMargin = 24;
constexpr int kWidth = 460;

// Text from the page (a person's name, a folder) is shown as it is, never as markup.
QLabel *plainLabel(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(style));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QDialog *confirmation(const QString &title, const QString &text, const QString &confirmText, QWidget *window)
{
    auto *dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("environmentConfirmation"));
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(kWidth);
    // The buttons show where the keyboard is; the shared look draws no focus frame.
    dialog->setStyleSheet(QStringLiteral("QPushButton#text:focus { color: #EEF0FF; text-decoration: underline; }"
                                         "QPushButton#filled:focus { background: #5C67F0; }"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(title, "title", dialog));
    layout->addWidget(plainLabel(text, "body", dialog));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("text"));
    cancel->setAutoDefault(false);
    auto *accept = new QPushButton(confirmText, dialog);
    accept->setObjectName(QStringLiteral("filled"));
    accept->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    accept->setFocus();
    return dialog;
}
} // namespace

EnvironmentDialogs::EnvironmentDialogs(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

QCoro::Task<bool> EnvironmentDialogs::confirm(QString title, QString text, QString confirmText)
{
    if (!m_window)
        co_return false;
    co_return co_await answer(confirmation(title, text, confirmText, m_window));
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
    QPointer<QDialog> open = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setPalette(m_window->palette());
    auto answered = std::make_shared<OneShot>();
    auto result = std::make_shared<int>(QDialog::Rejected);
    connect(dialog, &QDialog::finished, answered.get(), [answered, result](int code) {
        *result = code;
        answered->complete();
    });
    connect(dialog, &QObject::destroyed, answered.get(), [answered] { answered->complete(); });
    m_open = dialog;
    dialog->open();
    co_await OneShot::wait(answered, kAnswerLimit);
    if (self && m_open == dialog)
        m_open = nullptr;
    const bool accepted = answered->isDone() && *result == QDialog::Accepted;
    if (open) {
        open->hide();
        open->deleteLater();
    }
    co_return accepted;
}
