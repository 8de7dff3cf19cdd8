#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

// One entry of the tray menu; an empty key makes a separator.
struct TrayItem final {
    QString key;
    QString label;
};

// The icon in the system tray (the menu bar on a Mac) with its menu.
class Tray : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Shows the icon with a menu of plain-text labels, replacing an earlier one. False
    // when the session has no tray host; nothing is shown then, and the tray watches for
    // a host until the next show() or remove().
    virtual bool show(const QIcon &icon, const QString &tooltip, const QList<TrayItem> &items) = 0;
    virtual void remove() = 0;

Q_SIGNALS:
    void itemClicked(const QString &key);
    // A tray host came up after show() found none (a desktop whose panel starts after
    // this program): show() again to put the icon there.
    void hostAppeared();
};

// Where the tray icon sits, as a person names it: "system tray" on Linux.
QString trayPlaceName();
