#pragma once

#include "copilot/overlay/overlay_palette.h"
#include "copilot/overlay/overlay_reading.h"
#include "window_channel/window_channel.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class OverlayWindowFlags;
class QLabel;

// The Copilot overlay window's root: a floating logo that opens into a preview on hover
// and into the full panel on a click. It holds no Copilot logic: it draws the last state
// the main window pushed over the window channel and sends every gesture back as one
// "action".
class CopilotOverlayApp final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopilotOverlayApp)

public:
    enum class View { Logo, Preview, Panel };
    enum class Menu { None, Mode, Quick };
    static constexpr int kPanelWidth = 400;
    static constexpr int kPanelTall = 560;
    static constexpr int kPanelShort = 214;
    static constexpr int kHoverOpenMs = 180;
    static constexpr int kHoverCloseMs = 350;

    // `flags` may be null: the window then runs without its native flags.
    CopilotOverlayApp(const QString &channelName, std::unique_ptr<OverlayWindowFlags> flags, QWidget *parent = nullptr);
    ~CopilotOverlayApp() override;

    static QSize sizeOf(View view);

    // What the views read and call.
    const OverlayReading &reading() const { return m_reading; }
    OverlayPalette palette() const;
    View view() const { return m_view; }
    Menu menu() const { return m_menu; }
    const QString &tab() const { return m_tab; }
    bool includeScreen() const { return m_includeScreen; }
    QLineEdit *askField() const { return m_askField; }
    qint64 now() const { return m_clock(); }
    // A pixel size scaled for presentation mode.
    int px(qreal size) const;
    bool hasContent() const;
    int panelHeight() const { return hasContent() ? kPanelTall : kPanelShort; }

    void showView(View view);
    void setMenu(Menu menu);
    void setTab(const QString &tab);
    void setIncludeScreen(bool include);
    void act(const QString &name, QJsonObject extra = {});
    void toggle(const QString &key);
    void sendQuestion();
    void copyText(const QString &text);
    // Labels and tooltips that show the status text, refreshed every second while live.
    void trackStatus(QWidget *widget, std::function<QString(qint64 now)> text);

    // For tests: the state as a push would bring it, a clock, the visibility call.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void receiveState(const QJsonValue &state);
    void receiveVisible(const QJsonValue &visible);
    bool tickerRunning() const { return m_ticker.isActive(); }
    // Where the held modifier keys are read while click-through is on.
    void setModifierReader(std::function<Qt::KeyboardModifiers()> reader) { m_modifiers = std::move(reader); }
    bool holdWatchRunning() const { return m_holdWatch.isActive(); }

Q_SIGNALS:
    // After every rebuild of the view (tests wait on it).
    void rebuilt();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QJsonValue onCall(const QString &method, const QJsonValue &argument);
    void rebuild();
    void applyWindow();
    void fitPanel();
    void hoverLogo(bool inside);
    void refreshStatus();
    void updateTicker();
    void watchHold();
    void place();
    void acceptFocus(bool accept);

    WindowChannel m_channel;
    std::unique_ptr<OverlayWindowFlags> m_flags;
    std::function<qint64()> m_clock;
    OverlayReading m_reading;
    View m_view = View::Logo;
    Menu m_menu = Menu::None;
    QString m_tab = QStringLiteral("answer");
    bool m_includeScreen = false;
    QPointer<QLineEdit> m_askField;
    QTimer m_hoverTimer;
    QTimer m_ticker;
    // While click-through is on, holding Alt (Option) makes the overlay clickable.
    QTimer m_holdWatch;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    bool m_holding = false;
    QJsonObject m_lastWindow;
    QPointer<QWidget> m_content;
    QList<std::pair<QPointer<QWidget>, std::function<QString(qint64)>>> m_statusViews;
};
