#include "desktop/about_box.h"

#include "theme/product_mark.h"

#include <QMessageBox>
#include <QWidget>

const char kLegalNotice[] = "© 2026 Olva. All rights reserved.";

void showAboutBox(QWidget *window, const QString &version)
{
    if (auto *open = window ? window->findChild<QMessageBox *>(QStringLiteral("aboutBox")) : nullptr) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About Olva"));
    box->setIconPixmap(productMark(64, box->devicePixelRatioF()));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Olva"));
    box->setInformativeText(QStringLiteral("Version ") + version + u'\n' + QString::fromUtf8(kLegalNotice));
    box->setStandardButtons(QMessageBox::Ok);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}
