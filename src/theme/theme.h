#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The one dark look of every main-window view.
namespace OlvaColors {
inline const QColor background{0x0B, 0x0E, 0x1F};
inline const QColor panel{0x15, 0x19, 0x35};
inline const QColor text{0xEE, 0xF0, 0xFF};
inline const QColor secondaryText{0x9A, 0xA0, 0xC3};
inline const QColor accent{0x4B, 0x57, 0xE8};
// Failures and refusals told in place.
inline const QColor error { 0xFF, 0x8A, 0x8A };
} // namespace OlvaColors

struct OlvaTheme final {
    QPalette palette;
    QString styleSheet;
};

OlvaTheme olvaTheme();
// Sets the palette, style sheet and font on the running QApplication.
void applyOlvaTheme();
