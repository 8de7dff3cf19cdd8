#include "app_shell/sign_in_notice.h"

#include "app_shell/notice_card.h"

#include <QPushButton>
#include <QVBoxLayout>

SignInNotice::SignInNotice(QWidget *parent) : QWidget(parent)
{
    auto *card = new NoticeCard(
        56, QStringLiteral("Finish signing in in your browser"),
        QStringLiteral("Google sign-in opens in your browser for safety. When you’re done, Olva opens here again."),
        QStringLiteral("Cancel"), NoticeCard::ButtonStyle::Text, 0.96, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    connect(card->button(), &QPushButton::clicked, this, &SignInNotice::cancelRequested);
}
