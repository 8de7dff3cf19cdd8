#include "theme/theme.h"

#include <QApplication>

OlvaTheme olvaTheme()
{
    using namespace OlvaColors;
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Base, panel);
        palette.setColor(group, QPalette::AlternateBase, background);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Button, panel);
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, text);
        palette.setColor(group, QPalette::ToolTipBase, panel);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, secondaryText);
        palette.setColor(group, QPalette::Link, accent);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, secondaryText);
    palette.setColor(QPalette::Disabled, QPalette::Text, secondaryText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, secondaryText);

    // Object names select the text styles: "title" (18, 600) and "body" (14), and the
    // button kinds: "filled", "outlined" and "text".
    const QString sheet = QStringLiteral(R"(
QWidget { color: #EEF0FF; font-size: 14px; }
QLabel#title { font-size: 18px; font-weight: 600; }
QLabel#body { font-size: 14px; color: #9AA0C3; }
QPushButton#filled { background: #4B57E8; color: #EEF0FF; border: none; border-radius: 10px; padding: 14px 22px; font-weight: 600; }
QPushButton#filled:hover { background: #5C67F0; }
QPushButton#filled:pressed { background: #3E49CC; }
QPushButton#text { background: transparent; color: #9AA0C3; border: none; padding: 8px 12px; }
QPushButton#text:hover { color: #EEF0FF; }
QPushButton#outlined { background: transparent; color: #EEF0FF; border: 1px solid #4B57E8; border-radius: 10px; padding: 8px 16px; }
QPushButton#outlined:hover { background: #1D2247; }
QPushButton#text:disabled, QPushButton#outlined:disabled { color: #5C6185; border-color: #2A2F55; }
QDialog, QMenu { background: #151935; }
QMenu::item:selected { background: #4B57E8; }
QMenu::item:disabled { color: #9AA0C3; }
QMenuBar { background: #0B0E1F; color: #EEF0FF; }
QMenuBar::item { background: transparent; padding: 4px 10px; }
QMenuBar::item:selected { background: #15193A; }
QCheckBox#switch::indicator { width: 34px; height: 20px; border-radius: 10px; background: #2A2F55;
    image: url(:/assets/icon/switch-off.svg); }
QCheckBox#switch::indicator:checked { background: #4B57E8; image: url(:/assets/icon/switch-on.svg); }
QCheckBox#switch:focus { outline: none; }
QCheckBox#switch::indicator:focus { border: 1px solid #EEF0FF; }
)");
    return {palette, sheet};
}

void applyOlvaTheme()
{
    const auto theme = olvaTheme();
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}
