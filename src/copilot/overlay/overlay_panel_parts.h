#pragma once

#include <QJsonObject>
#include <QList>

class CopilotOverlayApp;
class QWidget;

// The panel's body by phase (cards, placeholders, meeting links) and its two menus.
QWidget *buildPanelBody(CopilotOverlayApp &app, QWidget *parent);
QWidget *buildCardView(CopilotOverlayApp &app, const QJsonObject &card, QWidget *parent);
QWidget *buildQuickMenu(CopilotOverlayApp &app, QWidget *parent);
QWidget *buildModeMenu(CopilotOverlayApp &app, QWidget *parent);
