#pragma once

#include <QWidget>

class QCheckBox;

// A settings row: a title, an optional subtitle under it and a switch on the right.
// The row, its labels and the switch all toggle it; Space does too.
class SwitchRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwitchRow)

public:
    SwitchRow(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isOn() const;
    // Shows `on` without reporting a change.
    void showValue(bool on);
    QCheckBox *toggle() const { return m_switch; }

Q_SIGNALS:
    void toggled(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QCheckBox *m_switch = nullptr;
};
