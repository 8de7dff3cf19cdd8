#include "app_shell/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Text from the page (a person's name, a folder) is shown as it is, never as markup.
QLabel *label(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(style));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

ConfirmDialog::ConfirmDialog(const DraftPrompts::Question &question, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(question.title);
    if (parent)
        setPalette(parent->palette());
    setMinimumWidth(420);
    // The buttons show where the keyboard is; the shared look draws no focus frame.
    setStyleSheet(QStringLiteral("QPushButton#text:focus { color: #EEF0FF; text-decoration: underline; }"
                                 "QPushButton#filled:focus { background: #5C67F0; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(label(question.title, "title", this));
    layout->addWidget(label(question.text, "body", this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(question.cancel, this);
    m_cancel->setObjectName(QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    m_accept = new QPushButton(question.accept, this);
    m_accept->setObjectName(QStringLiteral("filled"));
    m_accept->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    m_accept->setFocus();
}
