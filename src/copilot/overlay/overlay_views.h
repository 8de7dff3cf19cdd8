#pragma once

#include "copilot/overlay/overlay_palette.h"
#include "copilot/overlay/overlay_reading.h"

#include <QJsonObject>
#include <QWidget>

class CopilotOverlayApp;

// The overlay's three views, built anew from the app's state on every change.
QWidget *buildLogoView(CopilotOverlayApp &app);
QWidget *buildPreviewView(CopilotOverlayApp &app);
QWidget *buildPanelView(CopilotOverlayApp &app);

// Parts the views share.
QColor roleColor(const OverlayPalette &palette, OverlayRole role);
QWidget *kindBadge(const OverlayPalette &palette, const QString &kind, QWidget *parent);
// The floating logo: a ring in the status colour, the mark, the recording light and
// the pause badge. A tap opens the panel; a drag moves the window.
QWidget *buildFloatingLogo(CopilotOverlayApp &app, QWidget *parent);
// Transcript lines ("who", then the text), with the partial line after them.
void addTranscriptLines(
    CopilotOverlayApp &app, class QVBoxLayout *column, const QList<QJsonObject> &lines, int maxLines);

// The rounded, translucent card the preview and the panel sit on.
class GlassCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlassCard)

public:
    GlassCard(const OverlayPalette &palette, qreal opacity, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OverlayPalette m_palette;
    qreal m_opacity;
};

// Moves the window when dragged from `handle`; a click without a drag runs `tap`.
void makeDragHandle(QWidget *handle, std::function<void()> tap);
