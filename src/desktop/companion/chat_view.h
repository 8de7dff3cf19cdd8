#pragma once

#include <QJsonArray>
#include <QWidget>

class CompanionWindow;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SpriteDisc;

// The open companion: a header with the person, the conversation, the status line,
// the review card and the composer. Every control turns into one action of the window.
class ChatView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatView)

public:
    static constexpr int kMaxInput = 8000;

    explicit ChatView(CompanionWindow &window, QWidget *parent = nullptr);

    void refresh();
    QString composerText() const;
    void setComposerText(const QString &text);
    // True when the list is within 60 pixels of its end (or has not been laid out yet).
    bool atEnd() const;
    // After the next frame, shows the end of the list.
    void scrollToEndSoon();

    QWidget *reviewCard() const { return m_reviewCard; }
    QPushButton *allowButton() const { return m_allow; }
    QPushButton *declineButton() const { return m_decline; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *callButton() const { return m_call; }
    QPlainTextEdit *composer() const { return m_composer; }
    QToolButton *switcher() const { return m_switcher; }
    QWidget *messageList() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildConversation();
    QWidget *buildWelcome();
    QWidget *buildReviewCard();
    QWidget *buildComposer();
    void refreshHeader();
    void refreshConversation();
    void refreshComposer();
    void rebuildMessages(const QJsonArray &messages, bool busy);
    void rebuildSwitcher();
    QWidget *messageRow(const QString &who, const QString &text);
    QWidget *typingRow();

    CompanionWindow &m_window;
    SpriteDisc *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_switcher = nullptr;
    QStackedWidget *m_conversation = nullptr;
    SpriteDisc *m_welcomeAvatar = nullptr;
    QLabel *m_welcomeTitle = nullptr;
    QLabel *m_welcomeText = nullptr;
    QList<QPushButton *> m_chips;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_reviewCard = nullptr;
    QPlainTextEdit *m_reviewText = nullptr;
    QPushButton *m_allow = nullptr;
    QPushButton *m_decline = nullptr;
    QPushButton *m_call = nullptr;
    QPushButton *m_mute = nullptr;
    QPlainTextEdit *m_composer = nullptr;
    QPushButton *m_send = nullptr;
    QJsonArray m_shownMessages;
    bool m_shownBusy = false;
    int m_shownAppearance = -1;
    QJsonArray m_shownRoster;
    QPoint m_dragFrom;
};
