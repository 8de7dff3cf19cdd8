#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

// The one typed key-value store of the application: a JSON object of keys to bool,
// number, string or list-of-strings values in preferences.json. Reads come from
// memory; writes update memory at once and reach disk atomically, coalesced within
// a few hundred milliseconds and flushed on destruction. A file that cannot be opened
// or parsed is kept aside under a new name and the store starts empty; while it cannot
// be moved aside, nothing is written over it.
class PreferencesStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesStore)

public:
    explicit PreferencesStore(QString filePath, QObject *parent = nullptr);
    ~PreferencesStore() override;

    // $XDG_CONFIG_HOME/Olva/preferences.json
    static QString defaultPath();

    QString filePath() const { return m_filePath; }
    // Where an unreadable file was moved, or empty.
    QString keptAsidePath() const { return m_keptAside; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }
    // A value of another type than asked counts as absent.
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<qint64> intValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setDouble(const QString &key, double value);
    void setInt(const QString &key, qint64 value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);

    // Writes pending changes now. False when the file could not be written (the
    // changes stay pending and are tried again with the next write).
    bool flush();

Q_SIGNALS:
    void changed(const QString &key);

private:
    void load();
    // Moves an unreadable file out of the way; false while it cannot be moved.
    bool keepAside();
    void put(const QString &key, const QJsonValue &value);
    void scheduleWrite();

    QString m_filePath;
    QString m_keptAside;
    QJsonObject m_values;
    QTimer m_writeTimer;
    bool m_dirty = false;
    bool m_unreadableInPlace = false;
};
