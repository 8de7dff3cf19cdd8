#include "app_shell/offline_view.h"

#include "app_shell/notice_card.h"

#include <QPushButton>
#include <QVBoxLayout>

OfflineView::OfflineView(QWidget *parent) : QWidget(parent)
{
    auto *card = new NoticeCard(64, QStringLiteral("You're offline"),
                                QStringLiteral("Olva needs an internet connection to reach your digital workers."),
                                QStringLiteral("Try again"), NoticeCard::ButtonStyle::Filled, 1.0, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    connect(card->button(), &QPushButton::clicked, this, &OfflineView::retryRequested);
}
