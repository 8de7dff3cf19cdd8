#include "desktop/copilot_introduction.h"

#include "platform/hot_key.h"
#include "theme/product_mark.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

CopilotIntroduction::CopilotIntroduction(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("copilotIntroduction"));
    setWindowTitle(QStringLiteral("New: Olva Copilot"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    auto *title = new QHBoxLayout();
    auto *mark = new QLabel(this);
    mark->setPixmap(productMark(28, devicePixelRatioF()));
    title->addWidget(mark);
    auto *heading = plain(QStringLiteral("New: Olva Copilot"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    title->addWidget(heading, 1);
    column->addLayout(title);
    const auto pauseKeys = hotKeyLabel({ HotKey::Control | HotKey::Option, Qt::Key_P });
    auto *text = plain(QStringLiteral("A floating Olva that listens to your call and reads your screen while a session "
                                      "runs, answers questions asked to you, and saves every session to Meetings.\n\n"
                                      "Hover the floating Olva for the latest transcript; click it for everything. You "
                                      "choose what it may hear and see, and you can pause it at any time (")
            + pauseKeys + QStringLiteral(")."),
        this);
    text->setObjectName(QStringLiteral("introductionText"));
    text->setFixedWidth(420);
    column->addWidget(text);
    auto *buttons = new QDialogButtonBox(this);
    auto *later = buttons->addButton(QStringLiteral("Not now"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("notNow"));
    auto *turnOn = buttons->addButton(QStringLiteral("Turn on Olva Copilot"), QDialogButtonBox::AcceptRole);
    turnOn->setObjectName(QStringLiteral("turnOn"));
    turnOn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}
