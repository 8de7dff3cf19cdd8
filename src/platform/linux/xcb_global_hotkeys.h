#pragma once

#include "platform/global_hotkeys.h"

#include <QList>

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

// Passive key grabs on the root window through an X connection of our own, so that
// detectable auto-repeat (which changes how Qt reads keys) stays off Qt's connection.
// Each combination is grabbed with and without Num Lock and Caps Lock. Available only
// when Qt itself runs on X.
class XcbGlobalHotkeys final : public GlobalHotkeys {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XcbGlobalHotkeys)

public:
    explicit XcbGlobalHotkeys(QObject *parent = nullptr);
    ~XcbGlobalHotkeys() override;

    bool isAvailable() const override;
    bool registerHotKey(const QString &identifier, const HotKey &keys) override;
    void unregisterHotKey(const QString &identifier) override;
    void unregisterAll() override;
    bool isRegistered(const QString &identifier) const override;

private:
    struct Grab {
        QString identifier;
        QList<std::uint8_t> keycodes;
        std::uint16_t modifiers = 0;
        bool down = false;
    };

    void connectToDisplay();
    void disconnectFromDisplay();
    bool grab(const Grab &grab);
    void ungrab(const Grab &grab);
    QList<std::uint16_t> lockVariants() const;
    void readEvents();
    void onKey(bool press, std::uint8_t keycode, std::uint16_t state);

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint16_t m_numLockMask = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<Grab> m_grabs;
};
