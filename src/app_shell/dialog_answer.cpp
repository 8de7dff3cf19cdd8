#include "app_shell/dialog_answer.h"

#include "computer/one_shot.h"

#include <QDialog>
#include <QPointer>

#include <memory>

QCoro::Task<int> answerOf(QDialog *dialog, std::chrono::milliseconds limit)
{
    QPointer<QDialog> open(dialog);
    auto answered = std::make_shared<OneShot>();
    auto result = std::make_shared<int>(QDialog::Rejected);
    QObject::connect(dialog, &QDialog::finished, answered.get(), [answered, result](int code) {
        *result = code;
        answered->complete();
    });
    QObject::connect(dialog, &QObject::destroyed, answered.get(), [answered] { answered->complete(); });
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await OneShot::wait(answered, limit);
    if (open) {
        open->hide();
        open->deleteLater();
    }
    co_return answered->isDone() ? *result : int(QDialog::Rejected);
}
