#pragma once

#include "desktop/companion/companion_animation.h"
#include "desktop/companion/companion_clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class ChatView;
class FigureView;
class QStackedLayout;
class WindowChannel;

struct CompanionWindowOptions final {
    // The application's own reduced-motion setting; the desktop's preference adds to it.
    bool reduceMotion = false;
    // Leave out asking the desktop (tests decide motion themselves).
    bool askDesktop = true;
    std::uint32_t seed = 0; // a random one when 0
    CompanionClock *clock = nullptr; // the event loop's when null
};

// The floating companion: a small frameless, transparent, always-on-top window with
// the chosen digital person's figure, which opens into a chat with that person. It
// keeps nothing of its own: it shows the last person panel the main window pushed and
// sends every gesture back as one action over its window channel.
class CompanionWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanionWindow)

public:
    static constexpr QSize kCollapsed { 210, 250 };
    static constexpr QSize kExpanded { 450, 540 };

    using Options = CompanionWindowOptions;

    explicit CompanionWindow(const QString &channelName, Options options = {}, QWidget *parent = nullptr);
    ~CompanionWindow() override;

    // The channel's calls, answered as the main window reads them.
    QJsonValue receive(const QString &method, const QJsonValue &argument);

    const QString &worker() const { return m_worker; }
    const QString &name() const { return m_name; }
    int appearance() const { return m_appearance; }
    const QString &greeting() const { return m_greeting; }
    const QJsonObject &panel() const { return m_panel; }
    const QJsonArray &roster() const { return m_roster; }
    const QString &reviewId() const { return m_reviewId; }
    const QString &reviewText() const { return m_reviewText; }
    bool expanded() const { return m_expanded; }
    bool hovering() const { return m_hover; }
    bool menuOpen() const { return m_menuOpen; }
    bool busy() const;
    bool calling() const;
    // The text of the speech bubble, empty when none shows.
    QString bubble() const;
    CompanionAnimation &animation() const { return *m_animation; }
    FigureView *figureView() const { return m_figure; }
    ChatView *chatView() const { return m_chat; }
    void setReducedMotion(bool still);

    // Gestures and buttons, public for the views.
    void open();
    void collapse();
    // Sends the composer's text unless the person is busy or a review waits.
    void sendComposer();
    void review(bool allow);
    void act(const QString &action, const QString &argument = {});
    void choosePerson();
    void setHover(bool hover);
    void setMenuOpen(bool open);

Q_SIGNALS:
    // The fields changed: the views redraw.
    void stateChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QJsonValue showPerson(const QJsonValue &argument);
    QJsonValue takePanel(const QJsonObject &panel);
    QJsonValue takeReview(const QJsonArray &review);
    void reset();
    void resizeTo(bool open);
    void placeAtStart();
    void showQuietly();
    QRect available() const;
    CompanionAnimation::Window animationWindow();
    void askDesktopForMotion();

    std::unique_ptr<CompanionClock> m_ownClock;
    CompanionClock *m_clock;
    WindowChannel *m_channel;
    CompanionAnimation *m_animation;
    QStackedLayout *m_stack;
    FigureView *m_figure;
    ChatView *m_chat;
    bool m_settingStill;
    QString m_worker;
    QString m_name = QStringLiteral("Olva");
    int m_appearance = 0;
    QString m_greeting;
    QJsonObject m_panel;
    QJsonArray m_roster;
    QString m_reviewId;
    QString m_reviewText;
    bool m_expanded = false;
    bool m_hover = false;
    bool m_menuOpen = false;
};
